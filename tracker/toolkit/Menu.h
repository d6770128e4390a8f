#pragma once
// Menus: a tree of entries. The form's menu bar is the root's children; each
// top-level entry's children are its drop-down. A "control array" of entries
// is simply a run of children the logic addresses by index.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qz::toolkit {

class Form;

// A key combination that chooses a menu entry from anywhere in its form, as
// an accelerator does; the menu shows its text after the caption.
struct Shortcut {
  int key = 0;  // 0: none
  bool shift = false;
  bool alt = false;
  std::string text;  // "Alt+Backspace"
  bool matches(int k, bool withShift, bool withAlt) const {
    return key != 0 && k == key && shift == withShift && alt == withAlt;
  }
};

class MenuItem {
 public:
  MenuItem() = default;
  explicit MenuItem(std::string caption) : caption_(std::move(caption)) {}
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  MenuItem& add(std::string caption);
  MenuItem& addSeparator();
  const std::vector<std::unique_ptr<MenuItem>>& children() const { return children_; }
  MenuItem& child(int i) { return *children_.at(static_cast<std::size_t>(i)); }
  int childCount() const { return static_cast<int>(children_.size()); }
  MenuItem* parent() const { return parent_; }
  // Depth-first search by caption (without the '&' markers), for tests and
  // for wiring; nullptr when absent.
  MenuItem* find(const std::string& plainCaption);

  const std::string& caption() const { return caption_; }
  void setCaption(std::string c);
  bool isSeparator() const { return separator_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  bool visible() const { return visible_; }
  void setVisible(bool v);
  bool checked() const { return checked_; }
  void setChecked(bool c);
  const Shortcut& shortcut() const { return shortcut_; }
  void setShortcut(Shortcut s);
  // The entry under this one whose shortcut the keys are; nullptr if none.
  MenuItem* findShortcut(int key, bool shift, bool alt);

  std::function<void()> onClick;
  // The user picked this entry; an entry that is disabled or hidden (or in a
  // disabled or hidden menu) cannot be picked. Returns whether it ran.
  bool userChoose();
  bool choosable() const;

  // Set by the form that owns the menu bar, so changes reach its peer.
  void setOwner(Form* form);
  Form* owner() const;

 private:
  void changed();
  std::string caption_;
  bool separator_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  bool checked_ = false;
  Shortcut shortcut_;
  MenuItem* parent_ = nullptr;
  Form* owner_ = nullptr;
  std::vector<std::unique_ptr<MenuItem>> children_;
};

// Caption without the '&' that marks the access key ("&File" -> "File").
std::string plainCaption(const std::string& caption);

}  // namespace qz::toolkit
