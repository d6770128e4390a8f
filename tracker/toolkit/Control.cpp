#include "toolkit/Control.h"

#include <algorithm>

#include "toolkit/Form.h"
#include "toolkit/Keys.h"

namespace qz::toolkit {

Control::~Control() {
  if (peer_) peer_->controlGone();
}

void Control::setBounds(Rect r) {
  bounds_ = r;
  notify(Change::Bounds);
}

void Control::setVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  notify(Change::Visible);
}

void Control::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  notify(Change::Enabled);
}

void Control::focus() {
  if (form_) form_->setFocused(this);
  notify(Change::Focus);
}

void Control::userFocus() {
  if (form_) form_->setFocused(this);
}

void Control::userKeyDown(int key) {
  if (form_ && enabled_) form_->userKeyDown(key);
}

bool Control::hasFocus() const { return form_ && form_->focused() == this; }

void Label::setText(std::string t) {
  if (text_ == t) return;
  text_ = std::move(t);
  notify(Change::Text);
}

void Frame::setCaption(std::string c) {
  caption_ = std::move(c);
  notify(Change::Text);
}

void Button::setCaption(std::string c) {
  caption_ = std::move(c);
  notify(Change::Text);
}

void Button::userClick() {
  if (enabled() && onClick) onClick();
}

// ---- TextBox

void TextBox::setText(std::string t) { commitText(std::move(t), false); }

void TextBox::userEdited(std::string t) { commitText(std::move(t), true); }

void TextBox::commitText(std::string t, bool fromUser) {
  if (text_ == t) return;
  text_ = std::move(t);
  // The screen already shows what the user typed; echoing it back would move
  // the caret.
  if (!fromUser) notify(Change::Text);
  if (onChange) onChange();
}

void TextBox::setTextColor(Color c) {
  textColor_ = c;
  notify(Change::TextColor);
}

void TextBox::setBackColor(Color c) {
  backColor_ = c;
  notify(Change::TextColor);
}

int TextBox::userKeyPress(int ch) {
  if (!enabled()) return 0;
  if (onKeyPress) onKeyPress(ch);
  return ch;
}

bool TextBox::userType(int ch) {
  if (!enabled()) return false;
  if (onKeyPress) onKeyPress(ch);
  if (ch == 0) return false;
  if (ch == key::Back) {
    if (!text_.empty()) commitText(text_.substr(0, text_.size() - 1), false);
  } else if (ch >= 32) {
    commitText(text_ + static_cast<char>(ch), false);
  }
  return true;
}

void TextBox::userTypeText(const std::string& s) {
  if (!enabled()) return;
  bool first = true;
  for (char c : s) {
    int ch = static_cast<unsigned char>(c);
    if (onKeyPress) onKeyPress(ch);
    if (ch == 0) continue;
    // The first keystroke replaces the selected whole text.
    if (first) {
      commitText(std::string(1, static_cast<char>(ch)), false);
      first = false;
    } else {
      commitText(text_ + static_cast<char>(ch), false);
    }
  }
}

bool TextBox::userLeave() {
  bool cancel = false;
  if (onValidate) onValidate(cancel);
  return !cancel;
}

// ---- CheckBox

void CheckBox::setCaption(std::string c) {
  caption_ = std::move(c);
  notify(Change::Text);
}

void CheckBox::setChecked(bool c) {
  if (checked_ == c) return;
  checked_ = c;
  notify(Change::Value);
  if (onClick) onClick();
}

void CheckBox::userClick() {
  if (enabled()) setChecked(!checked_);
}

// ---- ScrollBar

void ScrollBar::setRange(int minimum, int maximum) {
  min_ = minimum;
  max_ = std::max(minimum, maximum);
  notify(Change::Range);
  if (value_ < min_ || value_ > max_) setValue(std::clamp(value_, min_, max_));
}

void ScrollBar::setValue(int v) {
  v = std::clamp(v, min_, max_);
  if (v == value_) return;
  value_ = v;
  notify(Change::Value);
  if (onChange) onChange();
}

void ScrollBar::userStep(int direction) {
  if (enabled()) setValue(value_ + (direction > 0 ? 1 : -1));
}

// ---- ListControl

void ListControl::addItem(std::string text, long data) {
  items_.push_back({std::move(text), data});
  notify(Change::Items);
}

void ListControl::removeItem(int index) {
  if (index < 0 || index >= count()) return;
  items_.erase(items_.begin() + index);
  if (selected_ >= count()) selected_ = count() - 1;
  notify(Change::Items);
}

void ListControl::clear() {
  items_.clear();
  selected_ = -1;
  notify(Change::Items);
}

void ListControl::setSelected(int index) {
  if (index < -1 || index >= count()) return;
  bool changed = index != selected_;
  selected_ = index;
  if (changed) notify(Change::Selection);
  if (index >= 0 && onClick) onClick();
}

void ListControl::userDoubleClick(int index) {
  if (!enabled()) return;
  // The first click of a double click has selected the entry already and
  // raised its click; a double click does not click it a second time.
  if (index != selected_) setSelected(index);
  if (onDoubleClick) onDoubleClick();
}

// ---- PictureButton

void PictureButton::setCaption(std::string c) {
  caption_ = std::move(c);
  notify(Change::Text);
}

void PictureButton::setPicture(std::string path) {
  picture_ = std::move(path);
  notify(Change::Picture);
}

void PictureButton::userMouseDown() {
  if (enabled() && onMouseDown) onMouseDown();
}

void PictureButton::userMouseUpAndClick() {
  if (!enabled()) return;
  if (onMouseUp) onMouseUp();
  if (onClick) onClick();
}

void PictureButton::userMouseUp() {
  if (enabled() && onMouseUp) onMouseUp();
}

void PictureButton::userPress() {
  userMouseDown();
  userMouseUpAndClick();
}

// ---- ProgressBar

void ProgressBar::setMaximum(int m) {
  max_ = std::max(1, m);
  notify(Change::Range);
}

void ProgressBar::setValue(int v) {
  v = std::clamp(v, 0, max_);
  if (v == value_) return;
  value_ = v;
  notify(Change::Value);
}

}  // namespace qz::toolkit
