#include "toolkit/win32/FormWindow.h"

#include <algorithm>

#include "toolkit/Keys.h"

namespace qz::toolkit::win32 {

namespace {

// Ids below 100 are left to the dialog manager's IDOK, IDCANCEL and friends.
constexpr int kFirstControlId = 100;
constexpr UINT kFirstMenuId = 1000;

DWORD formStyle(HWND owner) {
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  // The main window can be minimised; windows owned by it go along with it.
  if (!owner) style |= WS_MINIMIZEBOX;
  return style;
}

int frameDepth(const Control& c) {
  int depth = 0;
  for (const Control* k = c.container(); k; k = k->container()) ++depth;
  return depth;
}

}  // namespace

// The program's icon is its first icon resource, the one Windows also shows
// for the program file and its shortcuts. Each size is taken from the
// image drawn for it rather than shrunk from the large one.
HICON FormWindow::programIcon(HINSTANCE instance, int metricX, int metricY) {
  auto icon =
      static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(kProgramIconId), IMAGE_ICON,
                                    GetSystemMetrics(metricX), GetSystemMetrics(metricY), LR_DEFAULTCOLOR));
  return icon ? icon : LoadIconA(nullptr, IDI_APPLICATION);
}

void FormWindow::registerClass(HINSTANCE instance) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hIcon = programIcon(instance, SM_CXICON, SM_CYICON);
  wc.hIconSm = programIcon(instance, SM_CXSMICON, SM_CYSMICON);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kFormClass;
  RegisterClassExA(&wc);
}

FormWindow::FormWindow(const Look& look, Form& form, HWND owner, const bool& quitting)
    : look_(look), quitting_(quitting), form_(&form), owner_(owner), menuCommands_(kFirstMenuId) {
  // The window procedure takes the window into window_ at its first message,
  // so the messages sent during creation find it there. When creation fails
  // after that, the system has destroyed the window already.
  if (!CreateWindowExA(WS_EX_CONTROLPARENT, kFormClass, form.title().c_str(), formStyle(owner), CW_USEDEFAULT,
                       CW_USEDEFAULT, form.clientWidth(), form.clientHeight(), owner, nullptr, look.instance,
                       this)) {
    window_.release();
  }
  form.attachPeer(this);
  syncMenu();
  applyClientSize();
  createControls();
  if (!form.enabled()) EnableWindow(hwnd(), FALSE);
}

FormWindow::~FormWindow() {
  peers_.clear();
  if (form_ && form_->peer() == this) form_->attachPeer(nullptr);
  // The last messages of a window being destroyed must not reach this object.
  if (hwnd() && IsWindow(hwnd())) SetWindowLongPtrA(hwnd(), GWLP_USERDATA, 0);
  window_.reset();
}

void FormWindow::controlGone() {
  // The menu entries died with the form.
  form_ = nullptr;
  menuCommands_.clear();
  if (hwnd()) ShowWindow(hwnd(), SW_HIDE);
}

void FormWindow::createControls() {
  int id = kFirstControlId;
  for (Control* control : form_->controls()) {
    std::unique_ptr<Peer> peer = makePeer(*this, *control);
    if (peer) peer->create(hwnd(), id);
    peers_.push_back(std::move(peer));
    ++id;
  }
  orderFrames();
}

// Windows created later lie beneath earlier ones, and the tab order follows
// that stacking. Group boxes go to the very bottom, the outermost last, so
// each is painted behind everything it holds; the tab order of the other
// controls stays the order they were added in.
void FormWindow::orderFrames() {
  std::vector<Peer*> frames;
  for (auto& peer : peers_) {
    if (peer && peer->isFrame() && peer->hwnd()) frames.push_back(peer.get());
  }
  std::stable_sort(frames.begin(), frames.end(),
                   [](Peer* a, Peer* b) { return frameDepth(*a->control()) > frameDepth(*b->control()); });
  for (Peer* frame : frames) {
    SetWindowPos(frame->hwnd(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void FormWindow::refreshContainedStates() {
  for (auto& peer : peers_) {
    if (!peer) continue;
    peer->applyVisibility();
    peer->applyEnabled();
  }
}

void FormWindow::applyClientSize() {
  RECT r{0, 0, form_->clientWidth(), form_->clientHeight()};
  DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd(), GWL_STYLE));
  DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(hwnd(), GWL_EXSTYLE));
  AdjustWindowRectEx(&r, style, GetMenu(hwnd()) != nullptr, exStyle);
  SetWindowPos(hwnd(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A long menu bar may wrap onto a second line; the client area must still
  // have the size the layout was made for.
  RECT client;
  GetClientRect(hwnd(), &client);
  int missing = form_->clientHeight() - client.bottom;
  if (missing > 0) {
    SetWindowPos(hwnd(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top + missing,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Centred over the owner, or on the screen's work area, but never with the
// title bar off the top or left edge.
void FormWindow::placeOnScreen() {
  RECT window, area;
  GetWindowRect(hwnd(), &window);
  if (owner_ && IsWindowVisible(owner_)) {
    GetWindowRect(owner_, &area);
  } else {
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  }
  int width = window.right - window.left, height = window.bottom - window.top;
  int x = area.left + ((area.right - area.left) - width) / 2;
  int y = area.top + ((area.bottom - area.top) - height) / 2;
  RECT screen;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &screen, 0);
  x = std::max(static_cast<int>(screen.left), std::min(x, static_cast<int>(screen.right) - width));
  y = std::max(static_cast<int>(screen.top), std::min(y, static_cast<int>(screen.bottom) - height));
  x = std::max(x, static_cast<int>(screen.left));
  y = std::max(y, static_cast<int>(screen.top));
  SetWindowPos(hwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::show() {
  if (!hwnd()) return;
  if (!placed_) {
    placeOnScreen();
    placed_ = true;
  }
  bool wasVisible = IsWindowVisible(hwnd()) != FALSE;
  bool activate = form_->activatesOnShow();
  ShowWindow(hwnd(), activate ? SW_SHOW : SW_SHOWNA);
  if (!wasVisible && activate) focusInitialControl();
  // Shown at the start of a long operation that will not hand control back
  // to the loop until it ends: paint the whole window now.
  RedrawWindow(hwnd(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void FormWindow::hide() {
  if (!hwnd()) return;
  bool wasActive = GetActiveWindow() == hwnd();
  ShowWindow(hwnd(), SW_HIDE);
  // The owner takes the activation back, so the keys keep reaching it even
  // where no window manager hands it on.
  HWND owner = GetWindow(hwnd(), GW_OWNER);
  if (wasActive && owner && IsWindowVisible(owner)) SetActiveWindow(owner);
}

void FormWindow::focusInitialControl() {
  HWND target = nullptr;
  if (form_ && form_->focused()) {
    if (auto* peer = dynamic_cast<Peer*>(form_->focused()->peer())) target = peer->hwnd();
  }
  if (!target || !IsWindowVisible(target) || !IsWindowEnabled(target))
    target = GetNextDlgTabItem(hwnd(), nullptr, FALSE);
  if (target && GetActiveWindow() == hwnd()) SetFocus(target);
  savedFocus_ = target;
}

void FormWindow::changed(Change what) {
  if (!hwnd() || !form_) return;
  switch (what) {
    case Change::Text:
      SetWindowTextA(hwnd(), form_->title().c_str());
      break;
    case Change::Bounds:
      applyClientSize();
      break;
    case Change::Enabled:
      setEnabled(form_->enabled());
      break;
    case Change::Menu:
      // Entries often change in bursts (a whole device list): rebuild once.
      if (!menuSyncPending_) {
        menuSyncPending_ = true;
        PostMessageA(hwnd(), kSyncMenuMessage, 0, 0);
      }
      break;
    default:
      break;
  }
}

// Disabling a window drops the keyboard focus; enabling it again gives the
// focus back to the control that had it, so the keys keep working after a
// long operation.
void FormWindow::setEnabled(bool enabled) {
  if (!enabled) {
    HWND focus = GetFocus();
    if (focus && IsChild(hwnd(), focus)) savedFocus_ = focus;
    EnableWindow(hwnd(), FALSE);
    return;
  }
  EnableWindow(hwnd(), TRUE);
  if (GetActiveWindow() == hwnd() && !GetFocus()) onActivate(true);
}

void FormWindow::syncMenu() {
  menuSyncPending_ = false;
  if (!form_) return;
  bool hadMenu = menuBar_ != nullptr;
  OwnedMenu built =
      form_->menuBar().childCount() > 0 ? buildMenuBar(form_->menuBar(), menuCommands_) : OwnedMenu();
  // The window takes the new bar and hands back the one it showed, ours to
  // destroy.
  if (!SetMenu(hwnd(), built.get())) return;
  OwnedMenu replaced(menuBar_);
  menuBar_ = built.release();
  replaced.reset();
  if (hadMenu != (menuBar_ != nullptr)) applyClientSize();
  DrawMenuBar(hwnd());
}

Peer* FormWindow::peerById(int id) const {
  int index = id - kFirstControlId;
  if (index < 0 || index >= static_cast<int>(peers_.size())) return nullptr;
  return peers_[static_cast<std::size_t>(index)].get();
}

Peer* FormWindow::peerByWindow(HWND child) const {
  if (!child || GetParent(child) != hwnd()) return nullptr;
  Peer* peer = peerById(GetDlgCtrlID(child));
  return peer && peer->hwnd() == child ? peer : nullptr;
}

void FormWindow::onActivate(bool active) {
  if (!active) {
    // A control that is validating its leave gets the focus back, whatever
    // a message box did with it meanwhile.
    HWND focus = validating_ ? validating_ : GetFocus();
    if (focus && IsChild(hwnd(), focus)) savedFocus_ = focus;
    return;
  }
  if (savedFocus_ && IsWindow(savedFocus_) && IsWindowVisible(savedFocus_) && IsWindowEnabled(savedFocus_)) {
    SetFocus(savedFocus_);
  } else if (HWND first = GetNextDlgTabItem(hwnd(), nullptr, FALSE)) {
    SetFocus(first);
  }
}

LRESULT FormWindow::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND: {
      auto child = reinterpret_cast<HWND>(lParam);
      int id = LOWORD(wParam);
      if (child) {
        if (Peer* peer = peerByWindow(child)) peer->onCommand(HIWORD(wParam));
        return 0;
      }
      // The dialog manager's Enter and Esc (IsDialogMessage in the loop),
      // for keys the focused control left to its window.
      if (id == IDOK || id == IDCANCEL) {
        if (form_) form_->userDialogKey(id == IDOK ? key::Return : key::Escape);
        return 0;
      }
      if (MenuItem* item = menuCommands_.itemOf(static_cast<UINT>(id))) item->userChoose();
      return 0;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (Peer* peer = peerByWindow(header->hwndFrom)) return peer->onNotify(*header);
      return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (Peer* peer = peerByWindow(reinterpret_cast<HWND>(lParam))) peer->onScroll(LOWORD(wParam));
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      if (Peer* peer = peerByWindow(reinterpret_cast<HWND>(lParam))) {
        if (HBRUSH brush = peer->onCtlColor(reinterpret_cast<HDC>(wParam)))
          return reinterpret_cast<LRESULT>(brush);
      }
      break;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (Peer* peer = peerByWindow(item->hwndItem)) peer->onDrawItem(*item);
      return TRUE;
    }
    case WM_CLOSE:
      // The program decides: it may ask to save, refuse, or hide the window.
      if (form_) form_->userClose();
      return 0;
    case WM_QUERYENDSESSION:
      // Windows is shutting down: the main window closes as if the user
      // closed it, so unsaved work is asked about; if the program stays
      // (the user cancelled), the shutdown waits.
      if (!form_ || owner_ || !IsWindowVisible(hwnd()) || !form_->onClose) return TRUE;
      form_->userClose();
      return quitting_ ? TRUE : FALSE;
    case WM_ACTIVATE:
      onActivate(LOWORD(wParam) != WA_INACTIVE);
      return 0;
    case WM_SETFOCUS:
      onActivate(true);
      return 0;
    case WM_KEYDOWN:
      // No control has the focus: the key goes to the form's key preview alone.
      if (form_) form_->userKeyDown(static_cast<int>(wParam));
      return 0;
    case kSyncMenuMessage:
      syncMenu();
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd(), msg, wParam, lParam);
}

LRESULT CALLBACK FormWindow::windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    auto* self = static_cast<FormWindow*>(create->lpCreateParams);
    self->window_.reset(hwnd);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(hwnd, msg, wParam, lParam);
  return self->handle(msg, wParam, lParam);
}

}  // namespace qz::toolkit::win32
