#include "shell/TrackSwitchCommands.h"

namespace qz::shell {

TrackSwitchCommands::TrackSwitchCommands(Parts parts)
    : parts_(parts), headerMute_(headerMenu.add("Mute track")), headerSolo_(headerMenu.add("Solo track")) {
  parts_.muteItem.onClick = [this] { toggleMute(parts_.song.editor().currentTrack()); };
  parts_.soloItem.onClick = [this] { toggleSolo(parts_.song.editor().currentTrack()); };
  headerMute_.onClick = [this] { toggleMute(headerTrack_); };
  headerSolo_.onClick = [this] { toggleSolo(headerTrack_); };
  parts_.song.channels.onMouseUp = [this](int button, int x, int y) { headerMouseUp(button, x, y); };
}

// The Track menu's entries carry no tick: the header shows each track's
// state, and the current track changes with every cursor move.
void TrackSwitchCommands::toggleMute(int track) {
  parts_.song.editor().setMuted(track, !parts_.song.editor().trackSwitches().muted(track));
  parts_.transport.trackSwitchesChanged();
}

void TrackSwitchCommands::toggleSolo(int track) {
  parts_.song.editor().setSoloed(track, !parts_.song.editor().trackSwitches().soloed(track));
  parts_.transport.trackSwitchesChanged();
}

void TrackSwitchCommands::headerMouseUp(int button, int x, int y) {
  if (button != toolkit::Grid::kRightButton) return;
  int row = 0;
  int col = 0;
  if (!parts_.song.channels.hitTest(x, y, row, col) || col < 1 || col > parts_.song.editor().trackCount())
    return;
  headerTrack_ = col;
  const editor::TrackSwitches& switches = parts_.song.editor().trackSwitches();
  headerMute_.setChecked(switches.muted(col));
  headerSolo_.setChecked(switches.soloed(col));
  parts_.toolkit.popupMenu(headerMenu);
}

}  // namespace qz::shell
