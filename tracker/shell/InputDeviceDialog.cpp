#include "shell/InputDeviceDialog.h"

#include "texts/Texts.h"

namespace qz::shell {

InputDeviceDialog::InputDeviceDialog(toolkit::Toolkit& toolkit) : toolkit_(toolkit) {
  form.setTitle("Midi input");
  form.setClientSize(320, 250);
  deviceFrame.setCaption("Select an Midi input device");
  deviceFrame.setBounds({10, 8, 300, 160});
  deviceList.setBounds({20, 28, 280, 130});
  keyboardHint.setText("(even if you don't have midi keyboard)");
  keyboardHint.setCentered(true);
  keyboardHint.setBounds({10, 176, 300, 18});
  okButton.setCaption("Ok");
  okButton.setBounds({40, 204, 110, 28});
  quitButton.setCaption("Quit Quenzel");
  quitButton.setBounds({170, 204, 110, 28});
  form.add(deviceFrame);
  form.add(deviceList, &deviceFrame);
  form.add(keyboardHint);
  form.add(okButton);
  form.add(quitButton);
  form.setDefaultButton(&okButton);
  // Esc is the close box: leaving without a device.
  form.setEscapeCloses(true);

  okButton.onClick = [this] {
    if (deviceList.selected() < 0) {
      toolkit_.messageBox(texts::kNoInputDeviceChosen, texts::kAppTitle, toolkit::MsgButtons::Ok,
                          toolkit::MsgIcon::Critical);
      return;
    }
    if (onConfirm) onConfirm();
  };
  deviceList.onDoubleClick = [this] { okButton.userClick(); };
  quitButton.onClick = [this] {
    if (onQuit) onQuit();
  };
  // Closing the window is leaving without a device: the same as quitting.
  form.onClose = [this] {
    if (onQuit) onQuit();
  };
}

void InputDeviceDialog::fill(const std::vector<std::string>& deviceNames) {
  deviceList.clear();
  for (std::size_t i = 0; i < deviceNames.size(); ++i)
    deviceList.addItem(deviceNames[i], static_cast<long>(i));
}

}  // namespace qz::shell
