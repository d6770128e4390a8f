#pragma once
// "Midi input": asks at the first start which MIDI input device to
// record from.

#include <functional>
#include <string>
#include <vector>

#include "toolkit/Control.h"
#include "toolkit/Form.h"
#include "toolkit/Toolkit.h"

namespace qz::shell {

class InputDeviceDialog {
 public:
  explicit InputDeviceDialog(ui::Toolkit& toolkit);

  ui::Form form{"inputDeviceDialog"};
  ui::Frame deviceFrame{"deviceFrame"};
  ui::ListControl deviceList{"deviceList", ui::ListControl::Kind::List};
  ui::Button okButton{"okButton"};
  ui::Button quitButton{"quitButton"};
  ui::Label keyboardHint{"keyboardHint"};

  void fill(const std::vector<std::string>& deviceNames);

  // "Ok" with a device selected.
  std::function<void()> onConfirm;
  // "Quit Quenzel", or the window closed.
  std::function<void()> onQuit;

 private:
  ui::Toolkit& toolkit_;
};

}  // namespace qz::shell
