#include "edit/NumberField.h"

#include "shell/toolkit/Keys.h"
#include "song/Numbers.h"
#include "shell/Texts.h"

namespace qz::edit {

NumberField::NumberField(ui::Toolkit& toolkit, NumberFieldSpec spec)
    : box(spec.name),
      updown(spec.name + "s", ui::ScrollBar::Orientation::UpDown),
      toolkit_(toolkit),
      spec_(std::move(spec)),
      lastValid_(spec_.initial) {
  box.setText(std::to_string(spec_.initial));
  updown.setRange(spec_.minimum, spec_.maximum);
  updown.setValue(spec_.initial);

  box.onChange = [this] {
    if (!spec_.checkOnCommitOnly) check();
  };
  if (spec_.checkOnCommitOnly) {
    box.onKeyPress = [this](int& ch) {
      if (ch == ui::key::Return) {
        ch = 0;
        check();
      }
    };
    box.onValidate = [this](bool&) { check(); };
  }
  updown.onChange = [this] { upDownChanged(); };
}

void NumberField::upDownChanged() {
  std::string text = std::to_string(updown.value());
  bool same = box.text() == text;
  box.setText(text);
  // The text's own change runs the check, unless nothing changed or this
  // field checks on commit only.
  if (same || spec_.checkOnCommitOnly) check();
}

void NumberField::check() {
  if (shouldCheck && !shouldCheck()) return;
  if (onEdited) onEdited();
  double v = song::numericValue(box.text());
  if (v < spec_.minimum || v > spec_.maximum) {
    toolkit_.messageBox(spec_.message, texts::kAppTitle, ui::MsgButtons::Ok, ui::MsgIcon::Critical);
    std::string last = std::to_string(lastValid_);
    if (box.text() != last) box.setText(last);
    return;
  }
  int rounded = static_cast<int>(song::roundHalfEven(v));
  if (updown.value() != rounded) {
    // The up/down's change writes the rounded value back and checks it again.
    updown.setValue(rounded);
    return;
  }
  lastValid_ = updown.value();
  if (onAccepted) onAccepted();
}

}  // namespace qz::edit
