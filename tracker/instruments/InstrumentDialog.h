#pragma once
// "Instrument selection": the instrument table of instrubank.ini,
// one row per program and one column per variation, with a preview that
// plays a note of the clicked instrument on channel 16.

#include <functional>
#include <string>

#include "fields/NumberField.h"
#include "instruments/BankFiles.h"
#include "midi/OutputPort.h"
#include "toolkit/Control.h"
#include "toolkit/Form.h"
#include "toolkit/Grid.h"
#include "toolkit/Toolkit.h"

namespace qz::instruments {

struct Instrument {
  std::string name;
  int program = 0;
  int lsb = 0;
};

class InstrumentDialog {
 public:
  InstrumentDialog(toolkit::Toolkit& toolkit, midi::OutputPort& port);

  toolkit::Form form{"instrumentDialog"};
  // Row 0 and column 0 are the grid's headers (program numbers); the table's
  // cell (program, variation) is grid cell (program + 1, variation + 1).
  toolkit::Grid instrumentTable{"instrumentTable"};
  toolkit::Frame previewFrame{"previewFrame"};
  toolkit::CheckBox preview{"preview"};
  toolkit::Label octaveCaption{"octaveCaption"};
  fields::NumberField octave;  // the text box and its up/down control
  toolkit::Button okButton{"okButton"};
  toolkit::Button cancelButton{"cancelButton"};

  void fill(const InstrumentBank& bank);
  // Opening the dialog starts again from program 0, variation 1.
  void resetSelection();

  // The remembered selection: the table's current cell when it last lost the
  // focus, as (program, variation).
  int selectedProgram() const { return row_; }
  int selectedVariation() const { return column_; }
  int previewOctave() const { return octave.value(); }

  // "Ok" on an instrument.
  std::function<void(const Instrument& choice)> onChoose;
  // "Cancel" or the window closed.
  std::function<void()> onCancel;

 private:
  void ok();
  void previewClicked();
  void pressed();
  void released();
  int previewKey() const;
  const InstrumentBank::Cell& cellAt(int program, int variation) const;

  toolkit::Toolkit& toolkit_;
  midi::OutputPort& port_;
  InstrumentBank bank_;
  int row_ = 0, column_ = 1;
};

}  // namespace qz::instruments
