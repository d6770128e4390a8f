#pragma once
// "Midi input" (Form2): asks at the first start which MIDI input device to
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

  ui::Form form{"Form2"};
  ui::Frame Frame1{"Frame1"};
  ui::ListControl List1{"List1", ui::ListControl::Kind::List};
  ui::Button Command1{"Command1"};
  ui::Button Command2{"Command2"};
  ui::Label Label1{"Label1"};

  void fill(const std::vector<std::string>& deviceNames);

  // "Ok" with a device selected.
  std::function<void()> onConfirm;
  // "Quit Quenzel", or the window closed.
  std::function<void()> onQuit;

 private:
  ui::Toolkit& toolkit_;
};

}  // namespace qz::shell
