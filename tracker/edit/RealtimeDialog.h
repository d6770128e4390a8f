#pragma once
// "Realtime record": the beats counted in before a realtime
// recording starts and the metronome switch. It opens, without blocking the
// main window, whenever "Realtime record" becomes checked.

#include "fields/NumberField.h"
#include "toolkit/Control.h"
#include "toolkit/Form.h"
#include "toolkit/Toolkit.h"

namespace qz::edit {

class RealtimeDialog {
 public:
  RealtimeDialog(ui::Toolkit& toolkit, ui::CheckBox& realtime);

  ui::Form form{"realtimeDialog"};
  ui::Label beatsBeforeStartCaption{"beatsBeforeStartCaption"};
  fields::NumberField beatsBeforeStart;
  ui::CheckBox metronome{"metronome"};
  ui::Button okButton{"okButton"};

 private:
  ui::Toolkit& toolkit_;
};

}  // namespace qz::edit
