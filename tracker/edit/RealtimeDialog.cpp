#include "edit/RealtimeDialog.h"

#include "texts/Texts.h"

namespace qz::edit {

RealtimeDialog::RealtimeDialog(ui::Toolkit& toolkit, ui::CheckBox& realtime)
    : before(toolkit, {"before", 0, 8, 0, texts::kBeatsBeforeStartRange, false}), toolkit_(toolkit) {
  form.setTitle("Realtime record");
  form.setClientSize(240, 118);
  beforeCaption.setText("Beats before record start");
  beforeCaption.setBounds({12, 16, 150, 18});
  before.box.setBounds({166, 13, 40, 20});
  before.updown.setBounds({207, 13, 16, 20});
  metronome.setCaption("Metronome while recording");
  metronome.setBounds({12, 44, 216, 18});
  Command2.setCaption("OK");
  Command2.setBounds({80, 78, 80, 28});
  form.add(beforeCaption);
  form.add(before.box);
  form.add(before.updown);
  form.add(metronome);
  form.add(Command2);
  form.setDefaultButton(&Command2);
  form.setEscapeCloses(true);

  metronome.setChecked(true);
  Command2.onClick = [this] { toolkit_.hide(form); };
  form.onClose = [this] { toolkit_.hide(form); };
  // Only checking the box opens the dialog; unchecking it just switches
  // the record button back to step recording.
  realtime.onClick = [this, &realtime] {
    if (realtime.checked()) toolkit_.show(form);
  };
}

}  // namespace qz::edit
