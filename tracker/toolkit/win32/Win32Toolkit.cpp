#include "toolkit/win32/Win32Toolkit.h"

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "toolkit/win32/FormWindow.h"
#include "toolkit/win32/GridPeer.h"
#include "toolkit/win32/Handles.h"
#include "toolkit/win32/InputDialog.h"
#include "toolkit/win32/Look.h"
#include "toolkit/win32/MenuBuilder.h"

namespace qz::toolkit {

using win32::FormWindow;

namespace {

// After this many window messages in a row the loop lets a due client pass
// run first, so a flood of input cannot delay playback.
constexpr int kMessagesPerCheck = 32;

// A timed wait on window messages wakes up to a millisecond or two after
// its end, and several under Wine on a busy machine: too late for a line on
// a fixed grid. So the loop sleeps on messages only until a margin before a
// due time and covers the rest in short sleeps while it watches the clock,
// so that a line leaves within a fraction of a millisecond of the clock
// reaching it, with the processor idle. The margin follows how late the
// waits have been waking lately: two milliseconds on a quiet machine, up to
// six on a busy one, where each longer margin costs a few more wake-ups.
// Window messages wait during those last milliseconds; a wake() does not:
// notes from the input callback are taken between two short sleeps.
constexpr std::int32_t kMinMarginMs = 2;
constexpr std::int32_t kMaxMarginMs = 6;
// A margin grown for a late wake shrinks by a millisecond after this many
// waits in a row that woke in time.
constexpr int kWaitsBeforeShrinking = 64;
constexpr LONGLONG kFarSleep100ns = -10000;  // 1 ms, relative: 2 or more left
constexpr LONGLONG kNearSleep100ns = -5000;  // 0.5 ms: between 1 and 2 left
constexpr LONGLONG kLastSleep100ns = -2000;  // 0.2 ms: the last millisecond

// ntdll's sleep takes 100 ns units where Sleep takes whole milliseconds.
// Looked up at run time: it is in every Windows but in no import library.
using DelayExecution = LONG(WINAPI*)(BOOLEAN alertable, const LARGE_INTEGER* interval);

DelayExecution shortSleepCall() {
  static const DelayExecution call = [] {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll ? reinterpret_cast<DelayExecution>(
                       reinterpret_cast<void*>(GetProcAddress(ntdll, "NtDelayExecution")))
                 : nullptr;
  }();
  return call;
}

void sleepUntil(LoopClient& client, std::uint32_t due, std::atomic<bool>& woken) {
  DelayExecution delay = shortSleepCall();
  LARGE_INTEGER interval;
  for (std::int32_t left; (left = static_cast<std::int32_t>(due - client.now())) > 0;) {
    if (woken.exchange(false)) {
      client.onLoopPass();
      continue;
    }
    // The clock counts whole milliseconds: with n left, more than n - 1 are.
    interval.QuadPart = left >= 3 ? kFarSleep100ns : left == 2 ? kNearSleep100ns : kLastSleep100ns;
    if (delay) {
      delay(FALSE, &interval);
    } else {
      SwitchToThread();
    }
  }
}

// The system's message font; none when the system cannot give it.
win32::OwnedFont createMessageFont() {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return {};
  return win32::OwnedFont(CreateFontIndirectA(&metrics.lfMessageFont));
}

int textHeight(HFONT font) {
  win32::WindowDc screen(nullptr);
  win32::SelectedObject selected(screen.get(), font);
  TEXTMETRICA tm{};
  GetTextMetricsA(screen.get(), &tm);
  return tm.tmHeight > 0 ? tm.tmHeight : 13;
}

// "Songs|*.qzn|All files|*.*" -> "Songs\0*.qzn\0All files\0*.*\0\0"
std::string dialogFilter(const std::string& filter) {
  std::string out = filter;
  std::replace(out.begin(), out.end(), '|', '\0');
  out.push_back('\0');
  out.push_back('\0');
  return out;
}

UINT messageBoxStyle(MsgButtons buttons, MsgIcon icon) {
  UINT style = 0;
  switch (buttons) {
    case MsgButtons::Ok:
      style = MB_OK;
      break;
    case MsgButtons::YesNo:
      style = MB_YESNO;
      break;
    case MsgButtons::YesNoCancel:
      style = MB_YESNOCANCEL;
      break;
  }
  switch (icon) {
    case MsgIcon::None:
      break;
    case MsgIcon::Critical:
      style |= MB_ICONERROR;
      break;
    case MsgIcon::Question:
      style |= MB_ICONQUESTION;
      break;
    case MsgIcon::Exclamation:
      style |= MB_ICONEXCLAMATION;
      break;
    case MsgIcon::Information:
      style |= MB_ICONINFORMATION;
      break;
  }
  return style;
}

MsgResult messageBoxResult(int id) {
  switch (id) {
    case IDYES:
      return MsgResult::Yes;
    case IDNO:
      return MsgResult::No;
    case IDCANCEL:
      return MsgResult::Cancel;
    default:
      return MsgResult::Ok;
  }
}

}  // namespace

struct Win32Toolkit::State {
  // The font the windows show, unless the system's stock one stands in.
  win32::OwnedFont messageFont;
  win32::Look look;
  win32::KernelHandle wakeEvent;
  // Set with the event by wake(), so the short sleeps before a due time
  // see it without asking the system.
  std::atomic<bool> woken{false};
  // The margin before a due time, and the waits that woke in time since it
  // last grew.
  std::int32_t margin = kMinMarginMs;
  int wokeInTime = 0;

  // A timed wait on messages meant to end at `target` ended at `now`.
  void timedWaitEnded(std::uint32_t target, std::uint32_t now) {
    const auto late = static_cast<std::int32_t>(now - target);
    if (kMinMarginMs + late > margin) {
      margin = std::min(kMaxMarginMs, kMinMarginMs + late);
      wokeInTime = 0;
    } else if (++wokeInTime >= kWaitsBeforeShrinking) {
      margin = std::max(kMinMarginMs, margin - 1);
      wokeInTime = 0;
    }
  }
  std::vector<std::unique_ptr<FormWindow>> forms;
  bool quitting = false;
  int exitCode = 0;

  FormWindow* windowOf(const Form& form) const {
    for (const auto& w : forms) {
      if (w->form() == &form) return w.get();
    }
    return nullptr;
  }
  bool isOurs(HWND hwnd) const {
    for (const auto& w : forms) {
      if (w->hwnd() == hwnd) return true;
    }
    return false;
  }
  // A key going down in one of our forms that is the shortcut of one of its
  // menu entries runs the entry and goes no further. Keys held with Alt come
  // as WM_SYSKEYDOWN, which the window procedure would leave to the menu bar.
  bool runShortcut(HWND root, const MSG& msg) const {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    if (GetKeyState(VK_CONTROL) < 0) return false;
    const bool alt = msg.message == WM_SYSKEYDOWN && (msg.lParam & (LPARAM{1} << 29)) != 0;
    for (const auto& w : forms) {
      if (w->hwnd() == root && w->form()) {
        return w->form()->userShortcut(static_cast<int>(msg.wParam), GetKeyState(VK_SHIFT) < 0, alt);
      }
    }
    return false;
  }
  // The owner of dialogs and new windows: the active form, else any shown one.
  HWND activeForm() const {
    HWND active = GetActiveWindow();
    if (active && isOurs(active)) return active;
    for (const auto& w : forms) {
      if (w->shownOnScreen()) return w->hwnd();
    }
    return nullptr;
  }
};

Win32Toolkit::Win32Toolkit() : state_(std::make_unique<State>()) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);
  state_->look.instance = GetModuleHandleA(nullptr);
  state_->messageFont = createMessageFont();
  state_->look.font =
      state_->messageFont ? state_->messageFont.get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  state_->look.fontHeight = textHeight(state_->look.font);
  FormWindow::registerClass(state_->look.instance);
  win32::GridPeer::registerClass(state_->look.instance);
  state_->wakeEvent.reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
}

Win32Toolkit::~Win32Toolkit() {
  // The windows go first: they show the font the state owns.
  state_->forms.clear();
}

// ---------------------------------------------------------------- windows

void Win32Toolkit::show(Form& form) {
  FormWindow* window = state_->windowOf(form);
  if (!window) {
    state_->forms.push_back(
        std::make_unique<FormWindow>(state_->look, form, state_->activeForm(), state_->quitting));
    window = state_->forms.back().get();
  }
  window->show();
  markVisible(form, true);
}

void Win32Toolkit::hide(Form& form) {
  if (FormWindow* window = state_->windowOf(form)) window->hide();
  markVisible(form, false);
}

// ---------------------------------------------------------------- dialogs

MsgResult Win32Toolkit::messageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                                   MsgIcon icon) {
  HWND owner = state_->activeForm();
  UINT style = messageBoxStyle(buttons, icon);
  // Without a window of ours (an error during start-up) the box must still
  // come to the front and block the program.
  if (!owner) style |= MB_TASKMODAL | MB_SETFOREGROUND;
  return messageBoxResult(MessageBoxA(owner, text.c_str(), title.c_str(), style));
}

std::string Win32Toolkit::inputBox(const std::string& prompt, const std::string& title,
                                   const std::string& defaultText) {
  auto answer =
      win32::runInputDialog(state_->activeForm(), state_->look.instance, prompt, title, defaultText);
  return answer ? *answer : std::string();
}

std::string Win32Toolkit::fileDialog(const FileDialogRequest& request) {
  std::string filter = dialogFilter(request.filter);
  std::vector<char> file(4096, '\0');
  std::copy_n(request.fileName.begin(), std::min(request.fileName.size(), file.size() - 1), file.begin());
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = state_->activeForm();
  ofn.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = request.title.empty() ? nullptr : request.title.c_str();
  ofn.lpstrDefExt = request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
  // The program finds its own files through its folder, never the current
  // directory; leave that alone.
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  BOOL chosen;
  if (request.save) {
    // Saving over an existing file is the user's decision, asked here.
    ofn.Flags |= OFN_OVERWRITEPROMPT;
    chosen = GetSaveFileNameA(&ofn);
  } else {
    ofn.Flags |= OFN_FILEMUSTEXIST;
    chosen = GetOpenFileNameA(&ofn);
  }
  return chosen ? std::string(file.data()) : std::string();
}

void Win32Toolkit::popupMenu(MenuItem& menu) {
  HWND owner = state_->activeForm();
  if (!owner) return;
  win32::MenuCommands ids(1);
  win32::OwnedMenu popup = win32::buildPopupMenu(menu, ids);
  POINT at;
  GetCursorPos(&at);
  UINT chosen = static_cast<UINT>(
      TrackPopupMenu(popup.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y,
                     0, owner, nullptr));
  // Gone before the chosen entry's action runs, which may open a dialog.
  popup.reset();
  if (MenuItem* item = ids.itemOf(chosen)) item->userChoose();
}

// ---------------------------------------------------------------- services

bool Win32Toolkit::shellOpen(const std::string& path) {
  auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteA(state_->activeForm(), "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

void Win32Toolkit::beep() { MessageBeep(MB_OK); }

std::uint32_t Win32Toolkit::keyboardLayout() {
  // The thread of window 0 is 0, and layout 0 is the calling thread's.
  DWORD thread = GetWindowThreadProcessId(nullptr, nullptr);
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(GetKeyboardLayout(thread)));
}

int Win32Toolkit::usableClientHeight() {
  RECT area;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  // What a sizable window with a caption and a one-line menu bar takes
  // around its client area.
  RECT frame = {0, 0, 100, 100};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, TRUE, 0);
  return (area.bottom - area.top) - ((frame.bottom - frame.top) - 100);
}

ScreenSize Win32Toolkit::screenSize() {
  return {GetSystemMetrics(SM_CXSCREEN) * 15, GetSystemMetrics(SM_CYSCREEN) * 15};
}

std::string Win32Toolkit::programFolder() {
  std::vector<char> path(MAX_PATH);
  for (;;) {
    DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return ".";
    if (length < path.size()) {
      std::string folder(path.data(), length);
      std::size_t slash = folder.find_last_of("\\/");
      if (slash == std::string::npos) return ".";
      // "C:\" keeps its backslash; any other folder is given without one.
      return folder.substr(0, slash == 2 && folder[1] == ':' ? slash + 1 : slash);
    }
    path.resize(path.size() * 2);
  }
}

std::string Win32Toolkit::programFile(const std::string& relative) {
  std::string path = programFolder();
  std::string tail = relative;
  std::replace(tail.begin(), tail.end(), '/', '\\');
  while (!tail.empty() && tail.front() == '\\') tail.erase(tail.begin());
  if (path.empty() || path.back() != '\\') path += '\\';
  return path + tail;
}

// ---------------------------------------------------------------- the loop

void Win32Toolkit::wake() {
  state_->woken.store(true);
  SetEvent(state_->wakeEvent.get());
}

void Win32Toolkit::quit(int exitCode) {
  state_->quitting = true;
  state_->exitCode = exitCode;
  SetEvent(state_->wakeEvent.get());
}

int Win32Toolkit::run(LoopClient& client) {
  // A quit() before the loop starts (a failed start-up) ends it at once.
  auto isDue = [&client] {
    auto due = client.nextDueTime();
    return due && static_cast<std::int32_t>(client.now() - *due) >= 0;
  };
  // Messages that arrived during start-up (paints above all) are handled
  // before the first wait: a wait does not wake for what is already pending.
  bool firstPass = true;
  while (!state_->quitting) {
    if (!firstPass) {
      DWORD timeout = INFINITE;
      std::optional<std::uint32_t> waitEnd;
      if (auto due = client.nextDueTime()) {
        auto left = static_cast<std::int32_t>(*due - client.now());
        if (left > state_->margin) {
          timeout = static_cast<DWORD>(left - state_->margin);
          waitEnd = *due - static_cast<std::uint32_t>(state_->margin);
        } else {
          // The due pass runs the moment the clock gets there, ahead of the
          // messages that came meanwhile (they are handled right after).
          if (left > 0) sleepUntil(client, *due, state_->woken);
          state_->woken.store(false);
          client.onLoopPass();
          timeout = 0;
        }
      }
      HANDLE wakeEvent = state_->wakeEvent.get();
      DWORD woke = MsgWaitForMultipleObjectsEx(1, &wakeEvent, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      if (woke == WAIT_TIMEOUT && waitEnd) state_->timedWaitEnded(*waitEnd, client.now());
      // A wake() comes from the input callback: its notes are heard before
      // the window messages that came with them are handled.
      if (woke == WAIT_OBJECT_0) {
        state_->woken.store(false);
        client.onLoopPass();
      }
    }
    firstPass = false;

    MSG msg;
    int handled = 0;
    while (!state_->quitting && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit(static_cast<int>(msg.wParam));
        break;
      }
      // Tab, Shift+Tab and access keys move between the controls of a form.
      HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
      if (root && state_->runShortcut(root, msg)) {
        // Untranslated, an Alt key's message makes no WM_SYSCHAR (no beep),
        // yet tells the window that Alt served a shortcut, so that letting
        // Alt go does not open the menu bar.
        if (msg.message == WM_SYSKEYDOWN) DispatchMessageA(&msg);
        continue;
      }
      if (!(root && state_->isOurs(root) && IsDialogMessageA(root, &msg))) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      if (++handled % kMessagesPerCheck == 0 && isDue()) break;
    }
    if (state_->quitting) break;
    state_->woken.store(false);
    client.onLoopPass();
  }
  state_->quitting = false;
  return state_->exitCode;
}

}  // namespace qz::toolkit
