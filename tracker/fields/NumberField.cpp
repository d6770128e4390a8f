#include "fields/NumberField.h"

#include "toolkit/Keys.h"
#include "song/Numbers.h"
#include "texts/Texts.h"

namespace qz::fields {

NumberField::NumberField(toolkit::Toolkit& toolkit, FieldRule rule)
    : NumberField(toolkit, rule, rule.name + "s") {}

NumberField::NumberField(toolkit::Toolkit& toolkit, FieldRule rule, std::string upDownName)
    : box(rule.name),
      updown(std::move(upDownName), toolkit::ScrollBar::Orientation::UpDown),
      toolkit_(toolkit),
      rule_(std::move(rule)),
      lastValid_(rule_.initial) {
  box.setText(std::to_string(rule_.initial));
  updown.setRange(rule_.minimum, rule_.maximum);
  updown.setValue(rule_.initial);

  box.onChange = [this] {
    if (onTextChanged) onTextChanged();
    if (!rule_.checkOnCommitOnly) check();
  };
  if (rule_.checkOnCommitOnly) {
    box.onKeyPress = [this](int& ch) {
      if (ch == toolkit::key::Return) {
        ch = 0;
        check();
      }
    };
    box.onValidate = [this](bool&) { check(); };
  }
  updown.onChange = [this] { upDownChanged(); };
}

void NumberField::upDownChanged() {
  if (restoring_) return;
  std::string text = std::to_string(updown.value());
  bool same = box.text() == text;
  box.setText(text);
  // The text's own change runs the check, unless nothing changed or this
  // field checks on commit only.
  if (same || rule_.checkOnCommitOnly) check();
}

void NumberField::check() {
  if (restoring_ || (shouldCheck && !shouldCheck())) return;
  if (onEdited) onEdited();
  double v = song::numericValue(box.text());
  if (v < rule_.minimum || v > rule_.maximum) {
    toolkit_.messageBox(rule_.message, texts::kAppTitle, toolkit::MsgButtons::Ok, toolkit::MsgIcon::Critical);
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

void NumberField::restore(const std::string& text, int value) {
  restoring_ = true;
  box.setText(text);
  updown.setValue(value);
  restoring_ = false;
  lastValid_ = updown.value();
}

}  // namespace qz::fields
