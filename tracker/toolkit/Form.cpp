#include "toolkit/Form.h"

#include "toolkit/Keys.h"

namespace qz::toolkit {

Form::~Form() {
  if (peer_) peer_->controlGone();
}

void Form::setTitle(std::string t) {
  title_ = std::move(t);
  if (peer_) peer_->changed(Change::Text);
}

void Form::setClientSize(int width, int height) {
  width_ = width;
  height_ = height;
  if (peer_) peer_->changed(Change::Bounds);
}

void Form::add(Control& control, Control* container) {
  control.form_ = this;
  control.container_ = container;
  controls_.push_back(&control);
}

Control* Form::find(const std::string& controlName) const {
  for (Control* c : controls_) {
    if (c->name() == controlName) return c;
  }
  return nullptr;
}

void Form::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if (peer_) peer_->changed(Change::Enabled);
}

void Form::userClose() {
  if (onClose) onClose();
}

void Form::userKeyDown(int key) {
  if (enabled_ && onKeyDown) onKeyDown(key);
}

void Form::setDefaultButton(Button* b) {
  Button* old = defaultButton_;
  defaultButton_ = b;
  // The default button is drawn with a heavier border.
  if (old) old->notify(Change::Value);
  if (b) b->notify(Change::Value);
}

bool Form::answersKey(int key) const {
  if (key == key::Return) return defaultButton_ != nullptr;
  if (key == key::Escape) return cancelButton_ != nullptr || escapeCloses_;
  return false;
}

bool Form::userShortcut(int key, bool shift, bool alt) {
  MenuItem* item = menuBar_.findShortcut(key, shift, alt);
  if (!item) return false;
  item->userChoose();
  return true;
}

bool Form::userDialogKey(int key) {
  if (!enabled_) return false;
  if (key == key::Return) return pressEnter();
  if (key == key::Escape) return pressEscape();
  return false;
}

bool Form::pressEnter() {
  if (focused_ && focused_->ownsEnter()) return false;
  if (auto* button = dynamic_cast<Button*>(focused_)) {
    button->userClick();
    return true;
  }
  if (auto* picture = dynamic_cast<PictureButton*>(focused_)) {
    picture->userPress();
    return true;
  }
  if (!defaultButton_ || !defaultButton_->visible() || !defaultButton_->enabled()) return false;
  // Whatever the focused control holds counts, as if the button had been
  // clicked (the instrument table's current cell becomes the choice).
  if (focused_ && !focused_->userLeave()) return true;
  defaultButton_->userClick();
  return true;
}

bool Form::pressEscape() {
  if (cancelButton_ && cancelButton_->visible()) {
    cancelButton_->userClick();
    return true;
  }
  if (!escapeCloses_) return false;
  userClose();
  return true;
}

void Form::menuChanged() {
  if (peer_) peer_->changed(Change::Menu);
}

void Form::setFocused(Control* c) { focused_ = c; }

}  // namespace qz::toolkit
