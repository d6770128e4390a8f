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
  RealtimeDialog(toolkit::Toolkit& toolkit, toolkit::CheckBox& realtime);

  toolkit::Form form{"realtimeDialog"};
  toolkit::Label beatsBeforeStartCaption{"beatsBeforeStartCaption"};
  fields::NumberField beatsBeforeStart;
  toolkit::CheckBox metronome{"metronome"};
  toolkit::Button okButton{"okButton"};

 private:
  toolkit::Toolkit& toolkit_;
};

}  // namespace qz::edit
