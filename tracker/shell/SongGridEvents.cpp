#include "shell/SongGridEvents.h"

#include "toolkit/Grid.h"
#include "views/EffectSettingsView.h"

namespace qz::shell {

SongGridEvents::SongGridEvents(Parts parts) : h_(parts) {
  toolkit::Grid& grid = h_.song.tracks;
  // Each event of the song grid and its handler.
  grid.onEnterCell = [this] { cellEntered(); };
  grid.onKeyDown = [this](int key) { keyDown(key); };
  grid.onKeyPress = [this](int ch) { keyPress(ch); };
  grid.onKeyUp = [this](int key) { keyUp(key); };
  grid.onLeaveCell = [this] { cellLeft(); };
  grid.onMouseUp = [this](int button, int, int) { mouseUp(button); };
  grid.onRowColChange = [this] { rowColChanged(); };
  grid.onScroll = [this] { scrolled(); };
  grid.onValidate = [this](bool&) { validate(); };

  // The track header strip and the effect settings grid follow the track
  // scroll bar and stay on its track when scrolled by other means.
  views::SongDocument& song = h_.song;
  song.trackScrollBar.onChange = [this] { alignTracks(); };
  song.channels.onScroll = [&song] { song.channels.setLeftCol(song.trackScrollBar.value()); };
  song.effects.onScroll = [&song] {
    song.effects.setLeftCol(views::activeColumnOf(song.trackScrollBar.value()));
  };
}

void SongGridEvents::cellEntered() {
  editor::SongEditor& song = h_.song.editor();
  if (!song.initialising) song.followCursorTrack();
  h_.entry.cellEntered();
}

// While the cursor stands on an effect cell the keyboard types its value;
// elsewhere it is the piano.
void SongGridEvents::keyDown(int key) {
  if (h_.entry.idle()) h_.piano.pressKey(key);
}

void SongGridEvents::keyPress(int ch) {
  if (!h_.entry.idle()) h_.entry.characterTyped(ch);
}

void SongGridEvents::keyUp(int key) {
  if (h_.entry.idle()) h_.piano.releaseKey(key);
}

void SongGridEvents::cellLeft() { h_.entry.cellLeft(); }

void SongGridEvents::mouseUp(int button) {
  if (button == toolkit::Grid::kRightButton) h_.toolkit.popupMenu(h_.editMenu);
}

void SongGridEvents::rowColChanged() {
  editor::SongEditor& song = h_.song.editor();
  if (!song.initialising) song.followCursorTrack();
  h_.transport.cursorMoved(song.cursorLine());
  // The view follows the played or recorded line; a cursor moved while
  // nothing plays stays where the user put it.
  if (h_.followCursor.checked() && h_.transport.playing()) {
    song.revealCursor(editor::EditorListener::Reveal::AtTop);
  }
}

void SongGridEvents::scrolled() {
  h_.song.tracks.setLeftCol(views::firstColumnOf(h_.song.trackScrollBar.value()));
}

void SongGridEvents::validate() { h_.entry.commit(); }

void SongGridEvents::alignTracks() {
  views::SongDocument& song = h_.song;
  const int v = song.trackScrollBar.value();
  song.channels.setLeftCol(v);
  song.effects.setLeftCol(views::activeColumnOf(v));
  song.tracks.setLeftCol(views::firstColumnOf(v));
}

}  // namespace qz::shell
