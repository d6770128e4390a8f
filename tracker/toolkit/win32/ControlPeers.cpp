// Peers of the standard controls: each mirrors its control on a system
// window class and reports what the user does through the control's user...()
// methods, which raise the events.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "toolkit/Grid.h"
#include "toolkit/Keys.h"
#include "toolkit/win32/FormWindow.h"
#include "toolkit/win32/GridPeer.h"
#include "toolkit/win32/Handles.h"
#include "toolkit/win32/Peer.h"

namespace qz::toolkit::win32 {

namespace {

// ---- Label

class LabelPeer : public Peer {
 public:
  LabelPeer(FormWindow& f, Label& c) : Peer(f, c) {}

 protected:
  Label& label() const { return *static_cast<Label*>(control()); }
  bool subclassed() const override { return false; }
  WindowKind windowKind() const override {
    DWORD align = label().centered() ? SS_CENTER : SS_LEFT;
    return {"STATIC", SS_NOPREFIX | align, 0, label().text(), 0};
  }
  void update(Change what) override {
    if (what != Change::Text) return;
    LONG_PTR style = GetWindowLongPtrA(hwnd(), GWL_STYLE) & ~static_cast<LONG_PTR>(SS_TYPEMASK);
    SetWindowLongPtrA(hwnd(), GWL_STYLE, style | (label().centered() ? SS_CENTER : SS_LEFT));
    SetWindowTextA(hwnd(), label().text().c_str());
    // A long operation shows its caption without handing control back to
    // the loop: paint the new text now.
    UpdateWindow(hwnd());
  }
};

// ---- Frame: a group box behind the controls that name it as container

class FramePeer : public Peer {
 public:
  FramePeer(FormWindow& f, Frame& c) : Peer(f, c) {}
  bool isFrame() const override { return true; }

 protected:
  Frame& frame() const { return *static_cast<Frame*>(control()); }
  WindowKind windowKind() const override { return {"BUTTON", BS_GROUPBOX, 0, frame().caption(), 0}; }
  void update(Change what) override {
    if (what == Change::Text) SetWindowTextA(hwnd(), frame().caption().c_str());
  }
  LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // The form clips its children, so nobody paints inside the group box
    // unless it does; its siblings on top are clipped out of this.
    if (msg == WM_ERASEBKGND) {
      RECT r;
      GetClientRect(hwnd(), &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    return Peer::handleMessage(msg, wParam, lParam);
  }
};

// ---- Button

class ButtonPeer : public Peer {
 public:
  ButtonPeer(FormWindow& f, Button& c) : Peer(f, c) {}
  void onCommand(int code) override {
    if (code == BN_CLICKED && control()) button().userClick();
  }

 protected:
  Button& button() const { return *static_cast<Button*>(control()); }
  WindowKind windowKind() const override {
    return {"BUTTON", pushStyle() | WS_TABSTOP, 0, button().caption(), 0};
  }
  void update(Change what) override {
    if (what == Change::Text) SetWindowTextA(hwnd(), button().caption().c_str());
    if (what == Change::Value) SendMessageA(hwnd(), BM_SETSTYLE, pushStyle(), TRUE);
  }

 private:
  // The form's default button wears the heavier border that tells the user
  // Enter presses it.
  DWORD pushStyle() const {
    Form* form = button().form();
    return form && form->defaultButton() == &button() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  }
};

// ---- CheckBox: the model owns the check state, the box only shows it

class CheckBoxPeer : public Peer {
 public:
  CheckBoxPeer(FormWindow& f, CheckBox& c) : Peer(f, c) {}
  void onCommand(int code) override {
    if (code == BN_CLICKED && control()) box().userClick();
  }

 protected:
  CheckBox& box() const { return *static_cast<CheckBox*>(control()); }
  WindowKind windowKind() const override {
    return {"BUTTON", BS_CHECKBOX | WS_TABSTOP, 0, box().caption(), 0};
  }
  void afterCreate() override { update(Change::Value); }
  void update(Change what) override {
    if (what == Change::Text) SetWindowTextA(hwnd(), box().caption().c_str());
    if (what == Change::Value)
      SendMessageA(hwnd(), BM_SETCHECK, box().checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  }
};

// ---- TextBox

class TextBoxPeer : public Peer {
 public:
  TextBoxPeer(FormWindow& f, TextBox& c) : Peer(f, c) {}

  void onCommand(int code) override {
    // The program's own SetWindowText raises EN_CHANGE too; the model has
    // already run its change event for that text.
    if (code == EN_CHANGE && !settingText_ && control()) box().userEdited(windowText(hwnd()));
  }

  HBRUSH onCtlColor(HDC dc) override {
    if (!control()) return nullptr;
    bool enabled = IsWindowEnabled(hwnd()) != FALSE;
    COLORREF back = box().backColor() != kDefaultColor ? toColorRef(box().backColor())
                                                       : GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    COLORREF fore = box().textColor() != kDefaultColor
                        ? toColorRef(box().textColor())
                        : GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    SetTextColor(dc, fore);
    SetBkColor(dc, back);
    return brushFor(back);
  }

  LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    switch (msg) {
      case WM_GETDLGCODE: {
        // Enter belongs to a field that commits on it, and to any field of
        // a window without a default button; otherwise it presses that
        // button.
        LRESULT code = defaultProc(msg, wParam, lParam);
        auto* m = reinterpret_cast<const MSG*>(lParam);
        if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN && keepsDialogKey(key::Return)) {
          code |= DLGC_WANTMESSAGE;
        }
        return code;
      }
      case WM_CHAR: {
        if (!control()) break;
        int ch = box().userKeyPress(static_cast<int>(wParam));
        // A one-line field has no use for Enter: passing it on only beeps.
        if (ch == 0 || ch == '\r' || !control()) return 0;
        return defaultProc(msg, static_cast<WPARAM>(ch), lParam);
      }
      case WM_PAINT:
        if (!IsWindowEnabled(hwnd()) && control() && box().textColor() != kDefaultColor) {
          paintDisabled();
          return 0;
        }
        break;
      default:
        break;
    }
    return Peer::handleMessage(msg, wParam, lParam);
  }

 protected:
  TextBox& box() const { return *static_cast<TextBox*>(control()); }
  WindowKind windowKind() const override {
    return {"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, box().text(), 0};
  }
  void update(Change what) override {
    if (what == Change::Text) {
      settingText_ = true;
      SetWindowTextA(hwnd(), box().text().c_str());
      settingText_ = false;
    } else if (what == Change::TextColor) {
      InvalidateRect(hwnd(), nullptr, TRUE);
    }
  }
  bool leave() override { return box().userLeave(); }

 private:
  HBRUSH brushFor(COLORREF color) {
    if (!backBrush_ || brushColor_ != color) {
      backBrush_.reset(CreateSolidBrush(color));
      brushColor_ = color;
    }
    return backBrush_.get();
  }

  // The edit control greys the text of a disabled field whatever colour it
  // was given; a field with a colour of its own keeps it.
  void paintDisabled() {
    PaintScope paint(hwnd());
    HDC dc = paint.dc();
    RECT client;
    GetClientRect(hwnd(), &client);
    HBRUSH back = onCtlColor(dc);
    FillRect(dc, &client, back);
    RECT format;
    SendMessageA(hwnd(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    // Where the edit control itself would put the first character (it may
    // be scrolled).
    LRESULT pos = SendMessageA(hwnd(), EM_POSFROMCHAR, 0, 0);
    int x = box().text().empty() ? format.left : static_cast<short>(LOWORD(pos));
    int y = box().text().empty() ? format.top : static_cast<short>(HIWORD(pos));
    SelectedObject font(dc, look().font);
    SetBkMode(dc, TRANSPARENT);
    ExtTextOutA(dc, x, y, ETO_CLIPPED, &format, box().text().c_str(), static_cast<UINT>(box().text().size()),
                nullptr);
  }

  bool settingText_ = false;
  OwnedBrush backBrush_;
  COLORREF brushColor_ = 0;
};

// ---- ScrollBar: horizontal bar

class HorizontalScrollPeer : public Peer {
 public:
  HorizontalScrollPeer(FormWindow& f, ScrollBar& c) : Peer(f, c) {}

  void onScroll(int code) override {
    if (!control()) return;
    int v = bar().value();
    switch (code) {
      case SB_LINELEFT:
        bar().userStep(-1);
        return;
      case SB_LINERIGHT:
        bar().userStep(1);
        return;
      case SB_PAGELEFT:
        v -= pageSize();
        break;
      case SB_PAGERIGHT:
        v += pageSize();
        break;
      case SB_LEFT:
        v = bar().minimum();
        break;
      case SB_RIGHT:
        v = bar().maximum();
        break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION:
        v = thumbTrackPosition(hwnd(), SB_CTL);
        break;
      default:
        return;
    }
    if (bar().enabled()) bar().userSetValue(v);
  }

 protected:
  ScrollBar& bar() const { return *static_cast<ScrollBar*>(control()); }
  WindowKind windowKind() const override { return {"SCROLLBAR", SBS_HORZ | WS_TABSTOP, 0, "", 0}; }
  void afterCreate() override { update(Change::Range); }
  void update(Change what) override {
    if (what != Change::Range && what != Change::Value) return;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
    si.nMin = bar().minimum();
    si.nMax = bar().maximum();
    si.nPage = 0;
    si.nPos = bar().value();
    SetScrollInfo(hwnd(), SB_CTL, &si, TRUE);
  }

 private:
  // A click beside the thumb moves a tenth of the range, at least one step.
  int pageSize() const { return std::max(1, (bar().maximum() - bar().minimum()) / 10); }
};

// ---- ScrollBar: the small up/down control beside a number field

class UpDownPeer : public Peer {
 public:
  UpDownPeer(FormWindow& f, ScrollBar& c) : Peer(f, c) {}

  LRESULT onNotify(const NMHDR& header) override {
    if (header.code != UDN_DELTAPOS || !control()) return 0;
    const auto& change = reinterpret_cast<const NMUPDOWN&>(header);
    if (change.iDelta != 0) bar().userStep(change.iDelta > 0 ? 1 : -1);
    // The arrows only step the model; the control's own position stays in
    // the middle of its range so both arrows keep working.
    return 1;
  }

 protected:
  ScrollBar& bar() const { return *static_cast<ScrollBar*>(control()); }
  bool subclassed() const override { return false; }
  WindowKind windowKind() const override { return {UPDOWN_CLASSA, 0, 0, "", 0}; }
  void afterCreate() override {
    SendMessageA(hwnd(), UDM_SETRANGE32, 0, 2);
    SendMessageA(hwnd(), UDM_SETPOS32, 0, 1);
  }
};

// ---- ListControl: drop-down selector or list box

class ListPeer : public Peer {
 public:
  ListPeer(FormWindow& f, ListControl& c) : Peer(f, c) {}

  void onCommand(int code) override {
    if (!control()) return;
    if (code == CBN_SELCHANGE && isDropDown()) {
      list().userSelect(currentSelection());
    } else if (code == LBN_SELCHANGE && !isDropDown()) {
      list().userSelect(currentSelection());
    } else if (code == LBN_DBLCLK && !isDropDown()) {
      int index = currentSelection();
      if (index >= 0) list().userDoubleClick(index);
    }
  }

 protected:
  ListControl& list() const { return *static_cast<ListControl*>(control()); }
  bool isDropDown() const { return list().kind() == ListControl::Kind::DropDown; }
  WindowKind windowKind() const override {
    // The numbers attached to the entries stay in the model.
    if (isDropDown()) return {"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, "", 240};
    return {"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, "", 0};
  }
  void afterCreate() override { update(Change::Items); }
  void update(Change what) override {
    if (what == Change::Items) {
      // Every change of the list is reported, so one more entry than shown
      // is the one just added at the end: filling a long list stays linear.
      const auto& items = list().items();
      if (static_cast<int>(items.size()) != shownItems_ + 1) {
        SendMessageA(hwnd(), isDropDown() ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
        shownItems_ = 0;
      }
      for (std::size_t i = static_cast<std::size_t>(shownItems_); i < items.size(); ++i) {
        SendMessageA(hwnd(), isDropDown() ? CB_ADDSTRING : LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(items[i].text.c_str()));
      }
      shownItems_ = static_cast<int>(items.size());
      update(Change::Selection);
    } else if (what == Change::Selection) {
      SendMessageA(hwnd(), isDropDown() ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(list().selected()),
                   0);
    }
  }

 private:
  int shownItems_ = 0;

  int currentSelection() const {
    LRESULT index = SendMessageA(hwnd(), isDropDown() ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    return index < 0 ? -1 : static_cast<int>(index);
  }
};

// ---- PictureButton

class PictureButtonPeer : public Peer {
 public:
  PictureButtonPeer(FormWindow& f, PictureButton& c) : Peer(f, c) {}

  void onCommand(int code) override {
    // A click that comes from the mouse was reported by the mouse handlers;
    // one from the keyboard (Space) is a whole press.
    if (code == BN_CLICKED && !releasingMouse_ && control()) button().userPress();
  }

  void onDrawItem(const DRAWITEMSTRUCT& item) override {
    RECT r = item.rcItem;
    FillRect(item.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (!bitmap_) return;
    BITMAP info{};
    GetObject(bitmap_.get(), sizeof info, &info);
    drawPicture(item.hDC, r, info);
    if (item.itemState & ODS_FOCUS) {
      RECT focus = r;
      InflateRect(&focus, -2, -2);
      DrawFocusRect(item.hDC, &focus);
    }
  }

  LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    switch (msg) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        LRESULT r = defaultProc(WM_LBUTTONDOWN, wParam, lParam);
        pressed_ = true;
        if (control()) button().userMouseDown();
        return r;
      }
      case WM_LBUTTONUP: {
        if (!pressed_) break;
        pressed_ = false;
        RECT client;
        GetClientRect(hwnd(), &client);
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        bool inside = PtInRect(&client, at) != FALSE;
        releasingMouse_ = true;
        LRESULT r = defaultProc(msg, wParam, lParam);
        releasingMouse_ = false;
        if (control()) {
          if (inside) {
            button().userMouseUpAndClick();
          } else {
            button().userMouseUp();
          }
        }
        return r;
      }
      default:
        break;
    }
    return Peer::handleMessage(msg, wParam, lParam);
  }

 protected:
  PictureButton& button() const { return *static_cast<PictureButton*>(control()); }
  WindowKind windowKind() const override {
    return {"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, button().caption(), 0};
  }
  void afterCreate() override { update(Change::Picture); }
  void update(Change what) override {
    if (what == Change::Text) SetWindowTextA(hwnd(), button().caption().c_str());
    if (what != Change::Picture) return;
    bitmap_.reset();
    if (!button().picture().empty()) {
      bitmap_.reset(static_cast<HBITMAP>(LoadImageA(nullptr, button().picture().c_str(), IMAGE_BITMAP, 0, 0,
                                                    LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    }
    // Without a picture it is a plain push button showing its caption.
    LONG_PTR style = GetWindowLongPtrA(hwnd(), GWL_STYLE) & ~static_cast<LONG_PTR>(BS_TYPEMASK);
    DWORD type = bitmap_ ? BS_OWNERDRAW : BS_PUSHBUTTON;
    SetWindowLongPtrA(hwnd(), GWL_STYLE, style | type);
    SendMessageA(hwnd(), BM_SETSTYLE, type, TRUE);
    InvalidateRect(hwnd(), nullptr, TRUE);
    // Pressing the button swaps its picture while the program may be busy:
    // show it now.
    UpdateWindow(hwnd());
  }

 private:
  // The picture centred in `box`, or shrunk to it when it is larger.
  void drawPicture(HDC dc, const RECT& box, const BITMAP& info) const {
    MemoryDc source(CreateCompatibleDC(dc));
    SelectedObject picture(source.get(), bitmap_.get());
    int width = box.right - box.left, height = box.bottom - box.top;
    if (info.bmWidth <= width && info.bmHeight <= height) {
      BitBlt(dc, box.left + (width - info.bmWidth) / 2, box.top + (height - info.bmHeight) / 2, info.bmWidth,
             info.bmHeight, source.get(), 0, 0, SRCCOPY);
    } else {
      SetStretchBltMode(dc, HALFTONE);
      StretchBlt(dc, box.left, box.top, width, height, source.get(), 0, 0, info.bmWidth, info.bmHeight,
                 SRCCOPY);
    }
  }

  OwnedBitmap bitmap_;
  bool pressed_ = false;
  bool releasingMouse_ = false;
};

// ---- ProgressBar

class ProgressPeer : public Peer {
 public:
  ProgressPeer(FormWindow& f, ProgressBar& c) : Peer(f, c) {}

 protected:
  ProgressBar& bar() const { return *static_cast<ProgressBar*>(control()); }
  bool subclassed() const override { return false; }
  WindowKind windowKind() const override { return {PROGRESS_CLASSA, PBS_SMOOTH, 0, "", 0}; }
  void afterCreate() override { update(Change::Range); }
  void update(Change what) override {
    if (what == Change::Range) {
      SendMessageA(hwnd(), PBM_SETRANGE32, 0, bar().maximum());
      shownPixels_ = -1;
      show();
    } else if (what == Change::Value) {
      show();
    }
  }

 private:
  // Long operations advance the bar without handing control back to the
  // loop, so the bar is painted here; only when it grows by a visible step,
  // or thousands of updates would cost more than the work.
  void show() {
    RECT client;
    GetClientRect(hwnd(), &client);
    int width = client.right - client.left;
    int pixels = MulDiv(bar().value(), width, std::max(1, bar().maximum()));
    if (pixels == shownPixels_) return;
    // A step forward soon after the last one painted waits for a later
    // step: a paint takes milliseconds under Wine, and a pass over ten
    // thousand lines would otherwise spend seconds on its bar.
    DWORD now = GetTickCount();
    bool forward = shownPixels_ >= 0 && pixels > shownPixels_;
    if (forward && pixels < width && now - paintedAt_ < kPaintInterval) return;
    paintedAt_ = now;
    shownPixels_ = pixels;
    int v = bar().value();
    // Themed bars glide towards a higher position on a timer, which never
    // runs while the work goes on; a step back is drawn at once.
    if (v < bar().maximum()) {
      SendMessageA(hwnd(), PBM_SETPOS, static_cast<WPARAM>(v + 1), 0);
    } else {
      SendMessageA(hwnd(), PBM_SETRANGE32, 0, bar().maximum() + 1);
      SendMessageA(hwnd(), PBM_SETPOS, static_cast<WPARAM>(v + 1), 0);
      SendMessageA(hwnd(), PBM_SETRANGE32, 0, bar().maximum());
    }
    SendMessageA(hwnd(), PBM_SETPOS, static_cast<WPARAM>(v), 0);
    UpdateWindow(hwnd());
  }

  static constexpr DWORD kPaintInterval = 30;  // milliseconds
  int shownPixels_ = -1;
  DWORD paintedAt_ = 0;
};

}  // namespace

std::unique_ptr<Peer> makePeer(FormWindow& form, Control& control) {
  if (auto* c = dynamic_cast<Grid*>(&control)) return std::make_unique<GridPeer>(form, *c);
  if (auto* c = dynamic_cast<Label*>(&control)) return std::make_unique<LabelPeer>(form, *c);
  if (auto* c = dynamic_cast<Frame*>(&control)) return std::make_unique<FramePeer>(form, *c);
  if (auto* c = dynamic_cast<Button*>(&control)) return std::make_unique<ButtonPeer>(form, *c);
  if (auto* c = dynamic_cast<CheckBox*>(&control)) return std::make_unique<CheckBoxPeer>(form, *c);
  if (auto* c = dynamic_cast<TextBox*>(&control)) return std::make_unique<TextBoxPeer>(form, *c);
  if (auto* c = dynamic_cast<ScrollBar*>(&control)) {
    if (c->orientation() == ScrollBar::Orientation::UpDown) return std::make_unique<UpDownPeer>(form, *c);
    return std::make_unique<HorizontalScrollPeer>(form, *c);
  }
  if (auto* c = dynamic_cast<ListControl*>(&control)) return std::make_unique<ListPeer>(form, *c);
  if (auto* c = dynamic_cast<PictureButton*>(&control)) return std::make_unique<PictureButtonPeer>(form, *c);
  if (auto* c = dynamic_cast<ProgressBar*>(&control)) return std::make_unique<ProgressPeer>(form, *c);
  return nullptr;
}

}  // namespace qz::toolkit::win32
