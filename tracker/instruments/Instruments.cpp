#include "instruments/Instruments.h"

#include "texts/Texts.h"

namespace qz::instruments {

namespace {

// What went wrong with one bank file, or nothing.
struct BankReading {
  const std::string& path;
  bool readable;
  int skipped;
  bool empty;            // nothing could be taken from the file
  const char* contents;  // what it should hold: drum kits
  const char* result;    // what follows for the dialog: its list stays empty
};

std::string problemOf(const BankReading& r) {
  if (!r.readable) return texts::kCannotReadBank + r.path + ": " + r.result;
  if (r.skipped == 1) return r.path + texts::kOneBankRecordSkipped;
  if (r.skipped > 1) return r.path + ": " + std::to_string(r.skipped) + texts::kBankRecordsSkipped;
  if (r.empty) return r.path + texts::kBankHoldsNo + r.contents + ": " + r.result;
  return {};
}

bool holdsNoInstrument(const InstrumentBank& bank) {
  for (const auto& row : bank.cells) {
    if (row[0].name != kNoInstrument) return false;
  }
  return true;
}

}  // namespace

Instruments::Instruments(toolkit::Toolkit& toolkit, editor::SongEditor& song, midi::OutputPort& port,
                         toolkit::Form& mainForm)
    : instrumentDialog(toolkit, port), toolkit_(toolkit), song_(song), mainForm_(mainForm) {
  drumDialog.onChoose = [this](const DrumKit& kit) { chooseDrumKit(kit); };
  drumDialog.onCancel = [this] { close(drumDialog.form); };
  instrumentDialog.onChoose = [this](const Instrument& choice) { chooseInstrument(choice); };
  instrumentDialog.onCancel = [this] { close(instrumentDialog.form); };
}

void Instruments::loadBanks() {
  std::string drumPath = toolkit_.programFile(kDrumBankFile);
  std::optional<std::string> drumText = readWholeFile(drumPath);
  DrumBank drums = readDrumBank(drumText.value_or(std::string()));
  drumDialog.fill(drums);

  std::string instrumentPath = toolkit_.programFile(kInstrumentBankFile);
  std::optional<std::string> instrumentText = readWholeFile(instrumentPath);
  InstrumentBank instruments = readInstrumentBank(instrumentText.value_or(std::string()));
  instrumentDialog.fill(instruments);

  std::string message;
  for (const std::string& problem :
       {problemOf({drumPath, drumText.has_value(), drums.skipped, drums.kits.empty(), texts::kDrumKits,
                   texts::kDrumKitListEmpty}),
        problemOf({instrumentPath, instrumentText.has_value(), instruments.skipped,
                   holdsNoInstrument(instruments), texts::kInstruments, texts::kInstrumentTableEmpty})}) {
    if (problem.empty()) continue;
    if (!message.empty()) message += "\r\n";
    message += problem;
  }
  if (!message.empty())
    toolkit_.messageBox(message, texts::kAppTitle, toolkit::MsgButtons::Ok, toolkit::MsgIcon::Exclamation);
}

void Instruments::open(int track) {
  track_ = track;
  mainForm_.setEnabled(false);
  if (track == 1) {
    toolkit_.show(drumDialog.form);
    drumDialog.kitList.focus();
  } else {
    instrumentDialog.resetSelection();
    toolkit_.show(instrumentDialog.form);
    instrumentDialog.instrumentTable.focus();
  }
}

void Instruments::chooseDrumKit(const DrumKit& kit) {
  // A double-click chooses as "Ok" does, and is a step too: the kit is part
  // of the song either way.
  song_.model.setTrackSound(track_, kit.name, kit.program,
                            song_.track[static_cast<std::size_t>(track_)].bankLsb);
  song_.closeStep(texts::kStepDrumKit);
  close(drumDialog.form);
}

void Instruments::chooseInstrument(const Instrument& choice) {
  song_.model.setTrackSound(track_, choice.name, choice.program, choice.lsb);
  song_.closeStep(texts::kStepInstrument);
  close(instrumentDialog.form);
}

void Instruments::close(toolkit::Form& dialog) {
  mainForm_.setEnabled(true);
  toolkit_.hide(dialog);
}

}  // namespace qz::instruments
