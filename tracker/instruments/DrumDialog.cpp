#include "instruments/DrumDialog.h"

namespace qz::instruments {

DrumDialog::DrumDialog() {
  form.setTitle("Drum selection");
  form.setClientSize(220, 262);
  drumlist.setBounds({10, 10, 200, 200});
  drumok.setCaption("Ok");
  drumok.setBounds({16, 222, 86, 28});
  drumcancel.setCaption("Cancel");
  drumcancel.setBounds({118, 222, 86, 28});
  form.add(drumlist);
  form.add(drumok);
  form.add(drumcancel);
  form.setDefaultButton(&drumok);
  form.setCancelButton(&drumcancel);

  drumok.onClick = [this] { choose(); };
  drumlist.onDoubleClick = [this] { choose(); };
  drumcancel.onClick = [this] {
    if (onCancel) onCancel();
  };
  form.onClose = [this] {
    if (onCancel) onCancel();
  };
}

void DrumDialog::fill(const DrumBank& bank) {
  drumlist.clear();
  for (const DrumKit& kit : bank.kits) drumlist.addItem(kit.name, kit.program);
}

// Without a selected kit there is nothing to choose; the dialog stays.
void DrumDialog::choose() {
  int index = drumlist.selected();
  if (index < 0) return;
  const ui::ListControl::Item& item = drumlist.items()[static_cast<std::size_t>(index)];
  if (onChoose) onChoose({item.text, static_cast<int>(item.data)});
}

}  // namespace qz::instruments
