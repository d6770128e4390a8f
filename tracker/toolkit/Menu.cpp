#include "toolkit/Menu.h"

#include "toolkit/Form.h"

namespace qz::toolkit {

std::string plainCaption(const std::string& caption) {
  std::string out;
  out.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // "&&" stands for one '&'.
      if (i + 1 < caption.size() && caption[i + 1] == '&') out += caption[++i];
      continue;
    }
    out += caption[i];
  }
  return out;
}

MenuItem& MenuItem::add(std::string caption) {
  children_.push_back(std::make_unique<MenuItem>(std::move(caption)));
  children_.back()->parent_ = this;
  changed();
  return *children_.back();
}

MenuItem& MenuItem::addSeparator() {
  MenuItem& item = add("");
  item.separator_ = true;
  return item;
}

MenuItem* MenuItem::find(const std::string& plain) {
  for (auto& child : children_) {
    if (!child->separator_ && plainCaption(child->caption_) == plain) return child.get();
    if (MenuItem* found = child->find(plain)) return found;
  }
  return nullptr;
}

void MenuItem::setCaption(std::string c) {
  caption_ = std::move(c);
  changed();
}

void MenuItem::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  changed();
}

void MenuItem::setVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  changed();
}

void MenuItem::setChecked(bool c) {
  if (checked_ == c) return;
  checked_ = c;
  changed();
}

void MenuItem::setShortcut(Shortcut s) {
  shortcut_ = std::move(s);
  changed();
}

MenuItem* MenuItem::findShortcut(int key, bool shift, bool alt) {
  for (auto& child : children_) {
    if (child->shortcut_.matches(key, shift, alt)) return child.get();
    if (MenuItem* found = child->findShortcut(key, shift, alt)) return found;
  }
  return nullptr;
}

bool MenuItem::choosable() const {
  for (const MenuItem* m = this; m; m = m->parent_) {
    if (!m->enabled_ || !m->visible_) return false;
  }
  Form* form = owner();
  return !separator_ && (!form || form->enabled());
}

bool MenuItem::userChoose() {
  if (!choosable()) return false;
  if (onClick) onClick();
  return true;
}

void MenuItem::setOwner(Form* form) { owner_ = form; }

Form* MenuItem::owner() const {
  const MenuItem* m = this;
  while (m->parent_) m = m->parent_;
  return m->owner_;
}

void MenuItem::changed() {
  if (Form* form = owner()) form->menuChanged();
}

}  // namespace qz::toolkit
