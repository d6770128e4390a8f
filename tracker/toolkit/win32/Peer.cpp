#include "toolkit/win32/Peer.h"

#include <windows.h>
#include <commctrl.h>

#include "toolkit/Form.h"
#include "toolkit/Keys.h"
#include "toolkit/win32/FormWindow.h"

namespace qz::toolkit::win32 {

namespace {

bool shownWithContainers(const Control& c) {
  for (const Control* k = &c; k; k = k->container()) {
    if (!k->visible()) return false;
  }
  return true;
}

bool enabledWithContainers(const Control& c) {
  for (const Control* k = &c; k; k = k->container()) {
    if (!k->enabled()) return false;
  }
  return true;
}

}  // namespace

std::string windowText(HWND hwnd) {
  int length = GetWindowTextLengthA(hwnd);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  int copied = GetWindowTextA(hwnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

void fillSolid(HDC dc, const RECT& rect, COLORREF color) {
  COLORREF old = SetBkColor(dc, color);
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
  SetBkColor(dc, old);
}

Peer::Peer(FormWindow& form, Control& control) : form_(form), control_(&control) {}

Peer::~Peer() {
  if (control_ && control_->peer() == this) control_->attachPeer(nullptr);
  if (hwnd_ && IsWindow(hwnd_)) {
    if (!ownClass() && subclassed()) RemoveWindowSubclass(hwnd_, subclassProc, 0);
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
  }
}

const Look& Peer::look() const { return form_.look(); }

void Peer::create(HWND parent, int id) {
  WindowKind s = windowKind();
  const Rect& b = control_->bounds();
  hwnd_ = CreateWindowExA(s.exStyle, s.className, s.text.c_str(), WS_CHILD | WS_CLIPSIBLINGS | s.style, b.x,
                          b.y, b.width, b.height + s.extraHeight, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), look().instance, this);
  if (!hwnd_) return;
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(look().font), FALSE);
  if (!ownClass() && subclassed())
    SetWindowSubclass(hwnd_, subclassProc, 0, reinterpret_cast<DWORD_PTR>(this));
  afterCreate();
  applyEnabled();
  applyVisibility();
  control_->attachPeer(this);
}

void Peer::applyVisibility() {
  if (!hwnd_ || !control_) return;
  ShowWindow(hwnd_, shownWithContainers(*control_) ? SW_SHOWNA : SW_HIDE);
}

void Peer::applyEnabled() {
  if (!hwnd_ || !control_) return;
  EnableWindow(hwnd_, enabledWithContainers(*control_));
}

void Peer::changed(Change what) {
  if (!hwnd_ || !control_) return;
  switch (what) {
    case Change::Bounds: {
      const Rect& b = control_->bounds();
      SetWindowPos(hwnd_, nullptr, b.x, b.y, b.width, b.height + windowKind().extraHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    case Change::Visible:
      if (isFrame()) {
        form_.refreshContainedStates();
      } else {
        applyVisibility();
      }
      break;
    case Change::Enabled:
      if (isFrame()) {
        form_.refreshContainedStates();
      } else {
        applyEnabled();
      }
      break;
    case Change::Focus:
      if (form_.shownOnScreen() && IsWindowVisible(hwnd_) && GetFocus() != hwnd_) SetFocus(hwnd_);
      break;
    default:
      update(what);
      break;
  }
}

void Peer::focusGained() {
  hasFocus_ = true;
  if (control_) control_->userFocus();
}

void Peer::focusLost(HWND next) {
  // A window that never saw WM_SETFOCUS (the focus was taken back while it
  // was on its way there) has nothing to validate.
  if (!hasFocus_) return;
  hasFocus_ = false;
  // Only a move to another control of the same window validates; switching
  // to another program or a message box does not.
  if (!control_ || !next || !IsChild(form_.hwnd(), next)) return;
  form_.beginValidation(hwnd_);
  bool mayLeave = leave();
  form_.endValidation();
  if (!mayLeave && IsWindow(hwnd_)) SetFocus(hwnd_);
}

bool Peer::keepsDialogKey(int key) const {
  if (!control_) return true;
  Form* form = control_->form();
  if (!form || !form->answersKey(key)) return true;
  return key == key::Return && control_->ownsEnter();
}

LRESULT Peer::defaultProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (ownClass()) return DefWindowProcA(hwnd_, msg, wParam, lParam);
  return DefSubclassProc(hwnd_, msg, wParam, lParam);
}

LRESULT Peer::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETFOCUS: {
      LRESULT r = defaultProc(msg, wParam, lParam);
      focusGained();
      return r;
    }
    case WM_KILLFOCUS: {
      LRESULT r = defaultProc(msg, wParam, lParam);
      focusLost(reinterpret_cast<HWND>(wParam));
      return r;
    }
    case WM_KEYDOWN:
      // The form's key preview sees the key before the control handles it.
      if (control_) control_->userKeyDown(static_cast<int>(wParam));
      return defaultProc(msg, wParam, lParam);
    default:
      return defaultProc(msg, wParam, lParam);
  }
}

LRESULT CALLBACK Peer::subclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR self) {
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, subclassProc, 0);
    return DefSubclassProc(hwnd, msg, wParam, lParam);
  }
  auto* peer = reinterpret_cast<Peer*>(self);
  if (!peer || !peer->hwnd_) return DefSubclassProc(hwnd, msg, wParam, lParam);
  return peer->handleMessage(msg, wParam, lParam);
}

LRESULT CALLBACK peerWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    auto* peer = static_cast<Peer*>(create->lpCreateParams);
    peer->hwnd_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
  }
  auto* peer = reinterpret_cast<Peer*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!peer) return DefWindowProcA(hwnd, msg, wParam, lParam);
  return peer->handleMessage(msg, wParam, lParam);
}

}  // namespace qz::toolkit::win32
