#include "instruments/DrumDialog.h"

namespace qz::instruments {

DrumDialog::DrumDialog() {
  form.setTitle("Drum selection");
  form.setClientSize(220, 262);
  kitList.setBounds({10, 10, 200, 200});
  okButton.setCaption("Ok");
  okButton.setBounds({16, 222, 86, 28});
  cancelButton.setCaption("Cancel");
  cancelButton.setBounds({118, 222, 86, 28});
  form.add(kitList);
  form.add(okButton);
  form.add(cancelButton);
  form.setDefaultButton(&okButton);
  form.setCancelButton(&cancelButton);

  okButton.onClick = [this] { choose(); };
  kitList.onDoubleClick = [this] { choose(); };
  cancelButton.onClick = [this] {
    if (onCancel) onCancel();
  };
  form.onClose = [this] {
    if (onCancel) onCancel();
  };
}

void DrumDialog::fill(const DrumBank& bank) {
  kitList.clear();
  for (const DrumKit& kit : bank.kits) kitList.addItem(kit.name, kit.program);
}

// Without a selected kit there is nothing to choose; the dialog stays.
void DrumDialog::choose() {
  int index = kitList.selected();
  if (index < 0) return;
  const toolkit::ListControl::Item& item = kitList.items()[static_cast<std::size_t>(index)];
  if (onChoose) onChoose({item.text, static_cast<int>(item.data)});
}

}  // namespace qz::instruments
