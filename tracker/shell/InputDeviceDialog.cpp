#include "shell/InputDeviceDialog.h"

#include "texts/Texts.h"

namespace qz::shell {

InputDeviceDialog::InputDeviceDialog(ui::Toolkit& toolkit) : toolkit_(toolkit) {
  form.setTitle("Midi input");
  form.setClientSize(320, 250);
  Frame1.setCaption("Select an Midi input device");
  Frame1.setBounds({10, 8, 300, 160});
  List1.setBounds({20, 28, 280, 130});
  Label1.setText("(even if you don't have midi keyboard)");
  Label1.setCentered(true);
  Label1.setBounds({10, 176, 300, 18});
  Command1.setCaption("Ok");
  Command1.setBounds({40, 204, 110, 28});
  Command2.setCaption("Quit Quenzel");
  Command2.setBounds({170, 204, 110, 28});
  form.add(Frame1);
  form.add(List1, &Frame1);
  form.add(Label1);
  form.add(Command1);
  form.add(Command2);
  form.setDefaultButton(&Command1);
  // Esc is the close box: leaving without a device.
  form.setEscapeCloses(true);

  Command1.onClick = [this] {
    if (List1.selected() < 0) {
      toolkit_.messageBox(texts::kNoInputDeviceChosen, texts::kAppTitle, ui::MsgButtons::Ok,
                          ui::MsgIcon::Critical);
      return;
    }
    if (onConfirm) onConfirm();
  };
  List1.onDoubleClick = [this] { Command1.userClick(); };
  Command2.onClick = [this] {
    if (onQuit) onQuit();
  };
  // Closing the window is leaving without a device: the same as quitting.
  form.onClose = [this] {
    if (onQuit) onQuit();
  };
}

void InputDeviceDialog::fill(const std::vector<std::string>& deviceNames) {
  List1.clear();
  for (std::size_t i = 0; i < deviceNames.size(); ++i) List1.addItem(deviceNames[i], static_cast<long>(i));
}

}  // namespace qz::shell
