#include "instruments/InstrumentDialog.h"

#include "midi/ShortMessage.h"
#include "texts/Texts.h"

namespace qz::instruments {

namespace {
// Every preview plays on the last channel, which no track uses.
constexpr int kPreviewChannel = 15;
constexpr int kPreviewVelocity = 126;
constexpr int kVariationTwips = 1200;
constexpr int kProgramTwips = 540;
constexpr toolkit::Color kOctaveBack = toolkit::rgb(110, 110, 170);
constexpr toolkit::Color kOctaveText = toolkit::rgb(255, 255, 255);
constexpr toolkit::Color kOctaveTextOff = toolkit::rgb(64, 64, 64);
}  // namespace

InstrumentDialog::InstrumentDialog(toolkit::Toolkit& toolkit, midi::OutputPort& port)
    : octave(toolkit, {"octave", 1, 6, 3, texts::kPreviewOctaveRange, false}, "octaveUpDown"),
      toolkit_(toolkit),
      port_(port) {
  form.setTitle("Instrument selection");
  form.setClientSize(793, 430);
  instrumentTable.setBounds({8, 8, 777, 344});
  instrumentTable.setShape(kPrograms + 1, kVariations + 1);
  instrumentTable.setColWidth(0, kProgramTwips);
  for (int c = 1; c <= kVariations; ++c) instrumentTable.setColWidth(c, kVariationTwips);
  instrumentTable.setShowsHorizontalScrollBar(false);
  for (int program = 0; program < kPrograms; ++program) {
    instrumentTable.setText(program + 1, 0, std::to_string(program));
    instrumentTable.setAlign(program + 1, 0, toolkit::Align::Center);
  }

  previewFrame.setCaption("Preview");
  previewFrame.setBounds({8, 360, 560, 58});
  preview.setCaption("Preview (play a note when an instrument is clicked)");
  preview.setBounds({18, 384, 330, 20});
  octaveCaption.setText("Octave:");
  octaveCaption.setBounds({380, 386, 50, 18});
  octave.box.setBounds({434, 383, 36, 21});
  octave.box.setBackColor(kOctaveBack);
  octave.updown.setBounds({471, 383, 16, 21});
  okButton.setCaption("Ok");
  okButton.setBounds({590, 376, 90, 30});
  cancelButton.setCaption("Cancel");
  cancelButton.setBounds({692, 376, 90, 30});

  form.add(instrumentTable);
  form.add(previewFrame);
  form.add(preview, &previewFrame);
  form.add(octaveCaption, &previewFrame);
  form.add(octave.box, &previewFrame);
  form.add(octave.updown, &previewFrame);
  form.add(okButton);
  form.add(cancelButton);
  form.setDefaultButton(&okButton);
  form.setCancelButton(&cancelButton);

  fill(bank_);
  previewClicked();
  preview.onClick = [this] { previewClicked(); };
  instrumentTable.onMouseDown = [this](int) { pressed(); };
  instrumentTable.onMouseUp = [this](int, int, int) { released(); };
  // Leaving the table is what makes its current cell the selection, as
  // pressing "Ok" takes the focus from it.
  instrumentTable.onValidate = [this](bool&) {
    row_ = instrumentTable.row() - 1;
    column_ = instrumentTable.col() - 1;
  };
  okButton.onClick = [this] { ok(); };
  cancelButton.onClick = [this] {
    if (onCancel) onCancel();
  };
  form.onClose = [this] {
    if (onCancel) onCancel();
  };
}

void InstrumentDialog::fill(const InstrumentBank& bank) {
  bank_ = bank;
  instrumentTable.setRedraw(false);
  for (int program = 0; program < kPrograms; ++program) {
    for (int variation = 0; variation < kVariations; ++variation) {
      instrumentTable.setText(program + 1, variation + 1, cellAt(program, variation).name);
      instrumentTable.setAlign(program + 1, variation + 1, toolkit::Align::Center);
    }
  }
  instrumentTable.setRedraw(true);
}

void InstrumentDialog::resetSelection() {
  row_ = 0;
  column_ = 1;
  // The cursor shows the cell "Ok" takes until the user picks another.
  instrumentTable.setCursor(row_ + 1, column_ + 1);
  instrumentTable.setTopRow(1);
}

const InstrumentBank::Cell& InstrumentDialog::cellAt(int program, int variation) const {
  return bank_.cells[static_cast<std::size_t>(program)][static_cast<std::size_t>(variation)];
}

void InstrumentDialog::ok() {
  std::string name = instrumentTable.text(row_ + 1, column_ + 1);
  if (name == kNoInstrument) {
    toolkit_.messageBox(texts::kNoInstrumentChosen, texts::kErrorTitleLowerCase, toolkit::MsgButtons::Ok,
                        toolkit::MsgIcon::Critical);
    return;
  }
  if (onChoose) onChoose({name, row_, cellAt(row_, column_).lsb});
}

void InstrumentDialog::previewClicked() {
  bool on = preview.checked();
  octave.box.setEnabled(on);
  octave.updown.setEnabled(on);
  octave.box.setTextColor(on ? kOctaveText : kOctaveTextOff);
}

int InstrumentDialog::previewKey() const { return 12 * octave.value() + 12; }

void InstrumentDialog::pressed() {
  int program = instrumentTable.row() - 1, variation = instrumentTable.col() - 1;
  if (!preview.checked() || instrumentTable.text(program + 1, variation + 1) == kNoInstrument) return;
  port_.send(midi::controlChange(kPreviewChannel, midi::controller::kBankSelectMsb, 0));
  port_.send(
      midi::controlChange(kPreviewChannel, midi::controller::kBankSelectLsb, cellAt(program, variation).lsb));
  port_.send(midi::programChange(kPreviewChannel, program));
  port_.send(midi::noteOn(kPreviewChannel, previewKey(), kPreviewVelocity));
}

// The release goes out whatever the check box says: it may have been
// unchecked while the key sounded.
void InstrumentDialog::released() { port_.send(midi::noteRelease(kPreviewChannel, previewKey())); }

}  // namespace qz::instruments
