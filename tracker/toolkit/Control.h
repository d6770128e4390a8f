#pragma once
// The controls the tracker's windows are made of. A control is a plain object:
// the logic sets its properties and handles its events; it never sees the
// platform. A backend attaches a peer to each control of a shown window and is
// told through it what changed, so it can mirror the control on screen.
//
// What a user does reaches a control through its user...() methods: the win32
// backend calls them from its window procedures, the headless backend's
// tests call them directly. They change the control the way the user's action
// would and raise the same events, so event order is one portable piece of code.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/Color.h"

namespace qz::toolkit {

class Form;

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  int right() const { return x + width; }
  int bottom() const { return y + height; }
};

// What changed on a control; the peer re-reads the control's state.
enum class Change {
  Bounds,
  Visible,
  Enabled,
  Text,  // text, caption or title
  TextColor,
  Value,      // value of an up/down, scroll bar or progress bar; check state
  Range,      // minimum/maximum
  Items,      // list content
  Selection,  // selected list entry
  Picture,
  Focus,
  Redraw,  // a grid's redraw switch was turned back on
  Layout,  // a grid's rows, columns or widths
  Scroll,  // a grid's first visible row or column
  Cursor,  // a grid's current cell or selection
  Menu,    // a form's menu bar or one of its entries
};

class ControlPeer {
 public:
  virtual ~ControlPeer() = default;
  virtual void changed(Change what) = 0;
  // A single grid cell changed; cheaper than a whole repaint.
  virtual void cellChanged(int /*row*/, int /*col*/) {}
  // The control (or form) is being destroyed; the peer must forget it.
  virtual void controlGone() {}
};

class Control {
 public:
  explicit Control(std::string name) : name_(std::move(name)) {}
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& name() const { return name_; }

  const Rect& bounds() const { return bounds_; }
  void setBounds(Rect r);
  void move(int x, int y, int width, int height) { setBounds({x, y, width, height}); }

  bool visible() const { return visible_; }
  void setVisible(bool v);
  bool enabled() const { return enabled_; }
  void setEnabled(bool e);

  // Puts the keyboard focus on this control (on screen: when its window is shown).
  void focus();
  bool hasFocus() const;
  // The user moved the focus here (the screen already shows it).
  void userFocus();
  // A key went down while this control had the focus. The form sees it
  // first (its key preview); a control with key handling of its own (the
  // grid) adds that after.
  void userKeyDown(int key);
  // The focus is about to leave this control; returns false if its
  // validation keeps the focus here.
  virtual bool userLeave() { return true; }
  // Whether Enter is this control's own key while it has the focus (it
  // commits what was typed) rather than the form's default button's.
  virtual bool ownsEnter() const { return false; }

  Form* form() const { return form_; }
  // The frame (or nothing) this control is drawn in; positions are always
  // relative to the form's client area.
  Control* container() const { return container_; }
  void setContainer(Control* frame) { container_ = frame; }

  void attachPeer(ControlPeer* peer) { peer_ = peer; }
  ControlPeer* peer() const { return peer_; }

 protected:
  void notify(Change what) {
    if (peer_) peer_->changed(what);
  }

 private:
  friend class Form;
  std::string name_;
  Rect bounds_;
  bool visible_ = true;
  bool enabled_ = true;
  Form* form_ = nullptr;
  Control* container_ = nullptr;
  ControlPeer* peer_ = nullptr;
};

// A text that cannot be edited by the user.
class Label : public Control {
 public:
  using Control::Control;
  const std::string& text() const { return text_; }
  void setText(std::string t);
  bool centered() const { return centered_; }
  void setCentered(bool c) { centered_ = c; }

 private:
  std::string text_;
  bool centered_ = false;
};

// A group box with a caption; other controls name it as their container.
class Frame : public Control {
 public:
  using Control::Control;
  const std::string& caption() const { return caption_; }
  void setCaption(std::string c);

 private:
  std::string caption_;
};

class Button : public Control {
 public:
  using Control::Control;
  const std::string& caption() const { return caption_; }
  void setCaption(std::string c);
  std::function<void()> onClick;
  void userClick();

 private:
  std::string caption_;
};

// A one-line text field. Its change event runs for every change of the text,
// whether typed or set by the program, as the validated fields rely on.
class TextBox : public Control {
 public:
  using Control::Control;
  const std::string& text() const { return text_; }
  void setText(std::string t);
  Color textColor() const { return textColor_; }
  void setTextColor(Color c);
  // 0 = the system's field colour.
  Color backColor() const { return backColor_; }
  void setBackColor(Color c);

  std::function<void()> onChange;
  // The character may be replaced; 0 swallows it.
  std::function<void(int& ch)> onKeyPress;
  // Runs before the focus leaves; setting cancel keeps the focus here.
  std::function<void(bool& cancel)> onValidate;

  // A character the user typed, before the field takes it: returns the
  // character the key-press handler left (possibly replaced), 0 if swallowed.
  int userKeyPress(int ch);
  // The user's edit produced this text (the field on screen already shows it).
  void userEdited(std::string t);
  // The user typed one character at the end of the text (headless typing;
  // Backspace removes the last character). Returns false if swallowed.
  bool userType(int ch);
  // The user replaced the whole text by typing it, one keystroke at a time
  // after selecting all (each keystroke is a change).
  void userTypeText(const std::string& s);
  bool userLeave() override;
  // A field whose key-press handler reads the typed characters takes Enter
  // as one of them (the length field commits on it).
  bool ownsEnter() const override { return static_cast<bool>(onKeyPress); }

 private:
  void commitText(std::string t, bool fromUser);
  std::string text_;
  Color textColor_ = kDefaultColor;
  Color backColor_ = kDefaultColor;
};

class CheckBox : public Control {
 public:
  using Control::Control;
  const std::string& caption() const { return caption_; }
  void setCaption(std::string c);
  bool checked() const { return checked_; }
  // Setting the state from code raises the click event too, like the user.
  void setChecked(bool c);
  std::function<void()> onClick;
  void userClick();

 private:
  std::string caption_;
  bool checked_ = false;
};

// A scroll bar: horizontal (track scrolling) or the small vertical up/down
// control beside a number field. For an up/down control the upper arrow
// raises the value.
class ScrollBar : public Control {
 public:
  enum class Orientation { Horizontal, UpDown };
  ScrollBar(std::string name, Orientation o) : Control(std::move(name)), orientation_(o) {}
  Orientation orientation() const { return orientation_; }

  int minimum() const { return min_; }
  int maximum() const { return max_; }
  int value() const { return value_; }
  void setRange(int minimum, int maximum);
  // Clamped to the range; raises the change event when the value changes.
  void setValue(int v);
  std::function<void()> onChange;

  // One click on an arrow: +1 (up / right) or -1 (down / left).
  void userStep(int direction);
  void userSetValue(int v) { setValue(v); }

 private:
  Orientation orientation_;
  int min_ = 0, max_ = 100, value_ = 0;
};

// Drop-down selector or list box: entries with a number attached.
class ListControl : public Control {
 public:
  enum class Kind { DropDown, List };
  ListControl(std::string name, Kind k) : Control(std::move(name)), kind_(k) {}
  Kind kind() const { return kind_; }

  struct Item {
    std::string text;
    long data = 0;
  };
  const std::vector<Item>& items() const { return items_; }
  int count() const { return static_cast<int>(items_.size()); }
  void addItem(std::string text, long data = 0);
  void removeItem(int index);
  void clear();
  // -1 when nothing is selected. Setting from code raises the click event.
  int selected() const { return selected_; }
  void setSelected(int index);

  std::function<void()> onClick;
  std::function<void()> onDoubleClick;
  void userSelect(int index) { setSelected(index); }
  void userDoubleClick(int index);

 private:
  Kind kind_;
  std::vector<Item> items_;
  int selected_ = -1;
};

// A button that shows a bitmap loaded from a file; without a loadable bitmap
// it shows its caption as a plain button does.
class PictureButton : public Control {
 public:
  using Control::Control;
  const std::string& caption() const { return caption_; }
  void setCaption(std::string c);
  const std::string& picture() const { return picture_; }
  // The path of a bitmap file; an unreadable file leaves the caption showing.
  void setPicture(std::string path);

  std::function<void()> onMouseDown;
  std::function<void()> onMouseUp;
  std::function<void()> onClick;
  // A full press: mouse down, mouse up, click.
  void userPress();
  void userMouseDown();
  void userMouseUpAndClick();
  // Released away from the button: mouse up without a click.
  void userMouseUp();

 private:
  std::string caption_;
  std::string picture_;
};

class ProgressBar : public Control {
 public:
  using Control::Control;
  int maximum() const { return max_; }
  void setMaximum(int m);
  int value() const { return value_; }
  void setValue(int v);

 private:
  int max_ = 100, value_ = 0;
};

}  // namespace qz::toolkit
