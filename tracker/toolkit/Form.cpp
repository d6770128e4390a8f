#include "toolkit/Form.h"

namespace qz::ui {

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

void Form::menuChanged() {
  if (peer_) peer_->changed(Change::Menu);
}

void Form::setFocused(Control* c) { focused_ = c; }

}  // namespace qz::ui
