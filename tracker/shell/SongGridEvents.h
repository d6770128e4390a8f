#pragma once
// Where the song grid's events go: to the PC keyboard piano while the grid
// is idle, to effect value entry while a value is typed, to the Edit menu on
// a right click, and to the cursor's track. Also the scrolling of the three
// grids, which move together one whole track at a time.

#include "effects/EffectEntry.h"
#include "input/KeyboardPiano.h"
#include "transport/Transport.h"
#include "views/SongDocument.h"
#include "toolkit/Control.h"
#include "toolkit/Menu.h"
#include "toolkit/Toolkit.h"

namespace qz::shell {

class SongGridEvents {
 public:
  struct Parts {
    toolkit::Toolkit& toolkit;
    views::SongDocument& song;
    effects::EffectEntry& entry;
    input::KeyboardPiano& piano;
    transport::Transport& transport;  // the playing flag; told where the user puts the cursor
    const toolkit::CheckBox& followCursor;
    toolkit::MenuItem& editMenu;
  };

  explicit SongGridEvents(Parts parts);

 private:
  void cellEntered();
  void keyDown(int key);
  void keyPress(int ch);
  void keyUp(int key);
  void cellLeft();
  void mouseUp(int button);
  void rowColChanged();
  void scrolled();
  void validate();

  void alignTracks();

  Parts h_;
};

}  // namespace qz::shell
