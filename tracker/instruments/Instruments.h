#pragma once
// Choosing each track's sound: the bank files read at start-up, the drum kit
// dialog for the drum track and the instrument dialog for the others, opened
// from the "Instrument" start value cell. A confirmed choice is stored with
// the track as its sound, which the synthesizer then follows.

#include <string>

#include "instruments/DrumDialog.h"
#include "instruments/InstrumentDialog.h"
#include "midi/OutputPort.h"
#include "editor/SongEditor.h"
#include "toolkit/Form.h"
#include "toolkit/Toolkit.h"

namespace qz::instruments {

constexpr const char* kDrumBankFile = "drumbank.ini";
constexpr const char* kInstrumentBankFile = "instrubank.ini";

class Instruments {
 public:
  Instruments(toolkit::Toolkit& toolkit, editor::SongEditor& song, midi::OutputPort& port,
              toolkit::Form& mainForm);

  DrumDialog drumDialog;
  InstrumentDialog instrumentDialog;

  // Reads both bank files from the program's folder into the dialogs. A file
  // that cannot be read, or records that are skipped, are reported in one
  // message; start-up goes on with what could be read.
  void loadBanks();

  // Opens the drum kit dialog (track 1) or the instrument dialog without
  // waiting; the main window stays disabled until the dialog closes.
  void open(int track);

 private:
  void chooseDrumKit(const DrumKit& kit);
  void chooseInstrument(const Instrument& choice);
  // Writes the choice into the track's start value cell and program.
  void close(toolkit::Form& dialog);

  toolkit::Toolkit& toolkit_;
  editor::SongEditor& song_;
  toolkit::Form& mainForm_;
  int track_ = 1;  // the track whose dialog is open
};

}  // namespace qz::instruments
