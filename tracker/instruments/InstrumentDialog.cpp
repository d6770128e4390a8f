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
constexpr ui::Color kOctaveBack = ui::rgb(110, 110, 170);
constexpr ui::Color kOctaveText = ui::rgb(255, 255, 255);
constexpr ui::Color kOctaveTextOff = ui::rgb(64, 64, 64);
}  // namespace

InstrumentDialog::InstrumentDialog(ui::Toolkit& toolkit, midi::OutputPort& port)
    : octave(toolkit, {"Text1", 1, 6, 3, texts::kPreviewOctaveRange, false}, "oct"),
      toolkit_(toolkit),
      port_(port) {
  form.setTitle("Instrument selection");
  form.setClientSize(793, 430);
  instrulist.setBounds({8, 8, 777, 344});
  instrulist.setShape(kPrograms + 1, kVariations + 1);
  instrulist.setColWidth(0, kProgramTwips);
  for (int c = 1; c <= kVariations; ++c) instrulist.setColWidth(c, kVariationTwips);
  instrulist.setShowsHorizontalScrollBar(false);
  for (int program = 0; program < kPrograms; ++program) {
    instrulist.setText(program + 1, 0, std::to_string(program));
    instrulist.setAlign(program + 1, 0, ui::Align::Center);
  }

  Frame1.setCaption("Preview");
  Frame1.setBounds({8, 360, 560, 58});
  preview.setCaption("Preview (play a note when an instrument is clicked)");
  preview.setBounds({18, 384, 330, 20});
  octaveCaption.setText("Octave:");
  octaveCaption.setBounds({380, 386, 50, 18});
  octave.box.setBounds({434, 383, 36, 21});
  octave.box.setBackColor(kOctaveBack);
  octave.updown.setBounds({471, 383, 16, 21});
  instruok.setCaption("Ok");
  instruok.setBounds({590, 376, 90, 30});
  instrucancel.setCaption("Cancel");
  instrucancel.setBounds({692, 376, 90, 30});

  form.add(instrulist);
  form.add(Frame1);
  form.add(preview, &Frame1);
  form.add(octaveCaption, &Frame1);
  form.add(octave.box, &Frame1);
  form.add(octave.updown, &Frame1);
  form.add(instruok);
  form.add(instrucancel);
  form.setDefaultButton(&instruok);
  form.setCancelButton(&instrucancel);

  fill(bank_);
  previewClicked();
  preview.onClick = [this] { previewClicked(); };
  instrulist.onMouseDown = [this](int) { pressed(); };
  instrulist.onMouseUp = [this](int, int, int) { released(); };
  // Leaving the table is what makes its current cell the selection, as
  // pressing "Ok" takes the focus from it.
  instrulist.onValidate = [this](bool&) {
    row_ = instrulist.row() - 1;
    column_ = instrulist.col() - 1;
  };
  instruok.onClick = [this] { ok(); };
  instrucancel.onClick = [this] {
    if (onCancel) onCancel();
  };
  form.onClose = [this] {
    if (onCancel) onCancel();
  };
}

void InstrumentDialog::fill(const InstrumentBank& bank) {
  bank_ = bank;
  instrulist.setRedraw(false);
  for (int program = 0; program < kPrograms; ++program) {
    for (int variation = 0; variation < kVariations; ++variation) {
      instrulist.setText(program + 1, variation + 1, cellAt(program, variation).name);
      instrulist.setAlign(program + 1, variation + 1, ui::Align::Center);
    }
  }
  instrulist.setRedraw(true);
}

void InstrumentDialog::resetSelection() {
  row_ = 0;
  column_ = 1;
  // The cursor shows the cell "Ok" takes until the user picks another.
  instrulist.setCursor(row_ + 1, column_ + 1);
  instrulist.setTopRow(1);
}

const InstrumentBank::Cell& InstrumentDialog::cellAt(int program, int variation) const {
  return bank_.cells[static_cast<std::size_t>(program)][static_cast<std::size_t>(variation)];
}

void InstrumentDialog::ok() {
  std::string name = instrulist.text(row_ + 1, column_ + 1);
  if (name == kNoInstrument) {
    toolkit_.messageBox(texts::kNoInstrumentChosen, texts::kErrorTitleLowerCase, ui::MsgButtons::Ok,
                        ui::MsgIcon::Critical);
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
  int program = instrulist.row() - 1, variation = instrulist.col() - 1;
  if (!preview.checked() || instrulist.text(program + 1, variation + 1) == kNoInstrument) return;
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
