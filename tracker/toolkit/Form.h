#pragma once
// A top-level window: title, client size, menu bar and the controls placed on
// it. The logic owns the controls (as members of its window object) and adds
// them here; the form only refers to them.

#include <functional>
#include <string>
#include <vector>

#include "toolkit/Control.h"
#include "toolkit/Menu.h"

namespace qz::toolkit {

class Button;

class Form {
 public:
  explicit Form(std::string name) : name_(std::move(name)) { menuBar_.setOwner(this); }
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& name() const { return name_; }

  const std::string& title() const { return title_; }
  void setTitle(std::string t);
  // Size of the client area in pixels.
  int clientWidth() const { return width_; }
  int clientHeight() const { return height_; }
  void setClientSize(int width, int height);

  // Controls are listed in creation order, which is also the tab order.
  void add(Control& control, Control* container = nullptr);
  const std::vector<Control*>& controls() const { return controls_; }
  Control* find(const std::string& controlName) const;

  MenuItem& menuBar() { return menuBar_; }

  bool visible() const { return visible_; }
  bool enabled() const { return enabled_; }
  // Disabling a window blocks the user's input to it, as during long work.
  void setEnabled(bool e);

  Control* focused() const { return focused_; }

  // A window that only reports (progress) appears without taking the
  // activation and the keyboard focus from the window the user works in.
  bool activatesOnShow() const { return activatesOnShow_; }
  void setActivatesOnShow(bool a) { activatesOnShow_ = a; }

  // The user closed the window with its close box.
  std::function<void()> onClose;
  void userClose();

  // The key preview: every key that goes down in one of the form's
  // controls, before the control's own key-down event.
  std::function<void(int key)> onKeyDown;
  void userKeyDown(int key);
  // A key pressed with these modifiers anywhere in the form: the menu entry
  // whose shortcut it is runs, when it can be chosen. Returns whether the
  // keys were a shortcut; a shortcut's keys go no further, even when its
  // entry is greyed.
  bool userShortcut(int key, bool shift, bool alt);

  // As in a dialog: Enter presses the default button, Esc the cancel
  // button. A form without a cancel button may let Esc do what its close
  // box does instead.
  Button* defaultButton() const { return defaultButton_; }
  void setDefaultButton(Button* b);
  Button* cancelButton() const { return cancelButton_; }
  void setCancelButton(Button* b) { cancelButton_ = b; }
  void setEscapeCloses(bool closes) { escapeCloses_ = closes; }
  // Whether the form has something to do for Enter or Esc; a control that
  // would otherwise take these keys leaves them to the form then.
  bool answersKey(int key) const;
  // Enter or Esc pressed while the form has the keyboard. The focused
  // control keeps an Enter it owns (Control::ownsEnter); a focused button
  // takes Enter itself, as it does in a dialog; otherwise Enter presses the
  // default button once the focused control has validated its leaving, as
  // a click on the button would make it. Esc presses the cancel button or
  // closes. Returns whether the form used the key; a key it leaves belongs
  // to the focused control.
  bool userDialogKey(int key);

  // Set by the backend while the form is on screen.
  void attachPeer(ControlPeer* peer) { peer_ = peer; }
  ControlPeer* peer() const { return peer_; }
  void menuChanged();

 private:
  friend class Control;
  friend class Toolkit;
  void setVisibleState(bool v) { visible_ = v; }
  bool pressEnter();
  bool pressEscape();
  void setFocused(Control* c);

  std::string name_;
  std::string title_;
  int width_ = 320, height_ = 200;
  bool visible_ = false;
  bool enabled_ = true;
  bool activatesOnShow_ = true;
  Button* defaultButton_ = nullptr;
  Button* cancelButton_ = nullptr;
  bool escapeCloses_ = false;
  std::vector<Control*> controls_;
  Control* focused_ = nullptr;
  MenuItem menuBar_;
  ControlPeer* peer_ = nullptr;
};

}  // namespace qz::toolkit
