#pragma once
// "Realtime record" (Form8): the beats counted in before a realtime
// recording starts and the metronome switch. It opens, without blocking the
// main window, whenever "Realtime record" becomes checked.

#include "views/NumberField.h"
#include "toolkit/Control.h"
#include "toolkit/Form.h"
#include "toolkit/Toolkit.h"

namespace qz::edit {

class RealtimeDialog {
 public:
  RealtimeDialog(ui::Toolkit& toolkit, ui::CheckBox& realtime);

  ui::Form form{"Form8"};
  ui::Label beforeCaption{"Label1"};
  NumberField before;
  ui::CheckBox metronome{"metronome"};
  ui::Button Command2{"Command2"};

 private:
  ui::Toolkit& toolkit_;
};

}  // namespace qz::edit
