#pragma once
// The song's number settings (tempo, length, lines per beat, record step,
// default velocity) and the option check boxes of the "Misc" group, with
// what each change sets off.

#include <functional>

#include "toolkit/Control.h"
#include "views/NumberField.h"
#include "views/SongDocument.h"
#include "toolkit/Toolkit.h"

namespace qz::edit {

class SettingsPanel {
 public:
  // What accepted settings set off; the owner wires them to the song.
  struct Actions {
    std::function<void()> lengthchange;
    std::function<void()> numberchange;
    std::function<void()> calcultime;
  };

  SettingsPanel(ui::Toolkit& toolkit, song::SongDocument& song, Actions actions);

  NumberField bpm;
  NumberField length;
  NumberField step;
  NumberField number;
  NumberField strength;

  ui::CheckBox velocity{"velocity"};
  ui::CheckBox curs{"curs"};
  ui::CheckBox area{"area"};
  ui::CheckBox begin{"begin"};
  ui::CheckBox realtime{"realtime"};

  ui::Label timemin{"timemin"};

 private:
  void velocityClicked();

  song::SongDocument& song_;
  Actions actions_;
};

}  // namespace qz::edit
