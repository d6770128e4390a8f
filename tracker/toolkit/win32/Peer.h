#pragma once
// The screen side of one control: a child window of its form that mirrors the
// control's state (changed() re-reads it) and turns what the user does into
// the control's user...() calls. Every peer's window is subclassed, or has a
// window class of our own, so messages reach handleMessage().
#include <windows.h>

#include <memory>
#include <string>

#include "toolkit/Control.h"
#include "toolkit/win32/Look.h"

namespace qz::toolkit::win32 {

class FormWindow;

// Where the user holds a scroll bar's thumb: the 32-bit position, which the
// 16-bit position of the scroll message cannot carry for 10000 rows.
inline int thumbTrackPosition(HWND window, int bar) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_TRACKPOS;
  GetScrollInfo(window, bar, &si);
  return si.nTrackPos;
}

class Peer : public ControlPeer {
 public:
  Peer(FormWindow& form, Control& control);
  ~Peer() override;
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // Creates the child window of the form with this control id.
  void create(HWND parent, int id);
  HWND hwnd() const { return hwnd_; }
  // Null once the control was destroyed.
  Control* control() const { return control_; }
  FormWindow& form() const { return form_; }

  void changed(Change what) override;
  void controlGone() override { control_ = nullptr; }

  // Shown and enabled as the user sees it: a control inside a hidden or
  // disabled frame is hidden or disabled with it.
  void applyVisibility();
  void applyEnabled();

  // Notifications the form window receives for this control.
  virtual void onCommand(int /*code*/) {}
  virtual LRESULT onNotify(const NMHDR& /*header*/) { return 0; }
  virtual void onScroll(int /*code*/) {}
  // A brush for WM_CTLCOLOR..., or nullptr for the system's colours.
  virtual HBRUSH onCtlColor(HDC /*dc*/) { return nullptr; }
  virtual void onDrawItem(const DRAWITEMSTRUCT& /*item*/) {}
  // Whether the control takes Enter or Esc itself (WM_GETDLGCODE) rather
  // than leaving it to the dialog manager, which hands it to the form's
  // default or cancel button. A control that answers every key keeps those
  // two unless its form has a use for them.
  bool keepsDialogKey(int key) const;
  virtual bool isFrame() const { return false; }

  // Messages of the peer's own window.
  virtual LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

 protected:
  struct WindowKind {
    const char* className;
    DWORD style;  // besides WS_CHILD | WS_CLIPSIBLINGS
    DWORD exStyle;
    std::string text;
    int extraHeight;  // a drop-down list's window includes its list
  };
  virtual WindowKind windowKind() const = 0;
  // Reads the whole state of the control after the window exists.
  virtual void afterCreate() {}
  // A change specific to the kind of control.
  virtual void update(Change /*what*/) {}
  // Whether the window class is ours (its procedure calls handleMessage) or
  // a system class that gets subclassed.
  virtual bool ownClass() const { return false; }
  // Controls that neither take input nor paint differently need no
  // subclass; every message to a subclassed window costs a little more.
  virtual bool subclassed() const { return true; }
  // The focus is about to leave to another control of the same form;
  // returns false when the control's validation keeps it.
  virtual bool leave() { return true; }

  LRESULT defaultProc(UINT msg, WPARAM wParam, LPARAM lParam);
  bool hasFocusNow() const { return hasFocus_; }

  // The common focus handling: records the focus in the model and runs the
  // leave validation when the focus moves to a sibling.
  void focusGained();
  void focusLost(HWND next);

  const Look& look() const;

 private:
  friend LRESULT CALLBACK peerWindowProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK subclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR self);
  FormWindow& form_;
  Control* control_;
  HWND hwnd_ = nullptr;
  bool hasFocus_ = false;
};

// The window procedure of window classes whose windows are peers.
LRESULT CALLBACK peerWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

std::unique_ptr<Peer> makePeer(FormWindow& form, Control& control);

}  // namespace qz::toolkit::win32
