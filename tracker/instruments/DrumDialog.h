#pragma once
// "Drum selection": the drum kits of drumbank.ini; the chosen kit
// becomes the drum track's program.

#include <functional>
#include <string>

#include "instruments/BankFiles.h"
#include "toolkit/Control.h"
#include "toolkit/Form.h"

namespace qz::instruments {

class DrumDialog {
 public:
  DrumDialog();

  toolkit::Form form{"drumDialog"};
  toolkit::ListControl kitList{"kitList", toolkit::ListControl::Kind::List};
  toolkit::Button okButton{"okButton"};
  toolkit::Button cancelButton{"cancelButton"};

  void fill(const DrumBank& bank);

  // A kit was chosen with "Ok" or a double-click on it.
  std::function<void(const DrumKit& kit)> onChoose;
  // "Cancel" or the window closed.
  std::function<void()> onCancel;

 private:
  void choose();
};

}  // namespace qz::instruments
