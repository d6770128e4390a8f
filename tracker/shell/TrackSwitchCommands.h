#pragma once
// "Mute track" and "Solo track": in the Track menu for the current track,
// and in the pop-up menu a right click on a title of the track header strip
// opens, for that title's track. Each switches its track on or off; notes
// that fall silent during playback are released at once.

#include "transport/Transport.h"
#include "toolkit/Grid.h"
#include "toolkit/Menu.h"
#include "toolkit/Toolkit.h"
#include "views/SongDocument.h"

namespace qz::shell {

class TrackSwitchCommands {
 public:
  struct Parts {
    toolkit::Toolkit& toolkit;
    views::SongDocument& song;
    transport::Transport& transport;
    toolkit::MenuItem& muteItem;  // of the Track menu
    toolkit::MenuItem& soloItem;
  };

  explicit TrackSwitchCommands(Parts parts);
  TrackSwitchCommands(const TrackSwitchCommands&) = delete;
  TrackSwitchCommands& operator=(const TrackSwitchCommands&) = delete;

  // The track header strip's pop-up menu, its entries ticked for the track
  // it was opened on.
  toolkit::MenuItem headerMenu;

  void toggleMute(int track);
  void toggleSolo(int track);

 private:
  void headerMouseUp(int button, int x, int y);

  Parts parts_;
  toolkit::MenuItem& headerMute_;
  toolkit::MenuItem& headerSolo_;
  int headerTrack_ = 1;  // the track the pop-up menu was opened on
};

}  // namespace qz::shell
