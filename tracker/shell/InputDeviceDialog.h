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
  explicit InputDeviceDialog(toolkit::Toolkit& toolkit);

  toolkit::Form form{"inputDeviceDialog"};
  toolkit::Frame deviceFrame{"deviceFrame"};
  toolkit::ListControl deviceList{"deviceList", toolkit::ListControl::Kind::List};
  toolkit::Button okButton{"okButton"};
  toolkit::Button quitButton{"quitButton"};
  toolkit::Label keyboardHint{"keyboardHint"};

  void fill(const std::vector<std::string>& deviceNames);

  // "Ok" with a device selected.
  std::function<void()> onConfirm;
  // "Quit Quenzel", or the window closed.
  std::function<void()> onQuit;

 private:
  toolkit::Toolkit& toolkit_;
};

}  // namespace qz::shell
