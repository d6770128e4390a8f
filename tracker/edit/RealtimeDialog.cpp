#include "edit/RealtimeDialog.h"

#include "texts/Texts.h"

namespace qz::edit {

RealtimeDialog::RealtimeDialog(toolkit::Toolkit& toolkit, toolkit::CheckBox& realtime)
    : beatsBeforeStart(toolkit, {"beatsBeforeStart", 0, 8, 0, texts::kBeatsBeforeStartRange, false}),
      toolkit_(toolkit) {
  form.setTitle("Realtime record");
  form.setClientSize(240, 118);
  beatsBeforeStartCaption.setText("Beats before record start");
  beatsBeforeStartCaption.setBounds({12, 16, 150, 18});
  beatsBeforeStart.box.setBounds({166, 13, 40, 20});
  beatsBeforeStart.updown.setBounds({207, 13, 16, 20});
  metronome.setCaption("Metronome while recording");
  metronome.setBounds({12, 44, 216, 18});
  okButton.setCaption("OK");
  okButton.setBounds({80, 78, 80, 28});
  form.add(beatsBeforeStartCaption);
  form.add(beatsBeforeStart.box);
  form.add(beatsBeforeStart.updown);
  form.add(metronome);
  form.add(okButton);
  form.setDefaultButton(&okButton);
  form.setEscapeCloses(true);

  metronome.setChecked(true);
  okButton.onClick = [this] { toolkit_.hide(form); };
  form.onClose = [this] { toolkit_.hide(form); };
  // Only checking the box opens the dialog; unchecking it just switches
  // the record button back to step recording.
  realtime.onClick = [this, &realtime] {
    if (realtime.checked()) toolkit_.show(form);
  };
}

}  // namespace qz::edit
