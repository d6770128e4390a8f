// uidriver: drives the installer's windows as a user does, with the mouse.
// Steps run in order; the first that fails ends the program with code 1.
//   wait TITLE TEXT [MS]     a visible window captioned TITLE showing TEXT
//                            (any, when TEXT is "") becomes the current window
//   click CAPTION            clicks the current window's button (or radio
//                            button) with that caption
//   checked CAPTION          fails unless that button is checked
//   gone [MS]                waits until the current window has closed
//   absent TITLE TEXT MS     fails if such a window appears within MS
//   texts                    prints the current window's texts
//   enabled CAPTION, disabled CAPTION, shown CAPTION, hidden CAPTION
//                            fails unless that control is so
//   text ID TEXT             fails unless control ID (of any page) reads TEXT
//   type ID TEXT             clicks into control ID, selects what it holds
//                            and types TEXT over it, key by key
//   point ID, press ID       moves the pointer onto the middle of control ID;
//                            press clicks there too
//   away                     moves the pointer off the current window
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD kDefaultWait = 30000;
constexpr DWORD kSettle = 300;

std::string textOf(HWND window) {
  char text[1024] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// What a control holds: asked of the control itself, since the text the
// system keeps for another program's window is its caption, not an edit
// box's content.
std::string contentOf(HWND control) {
  char text[4096] = "";
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                      2000, &ignored);
  return text;
}

struct Search {
  const std::string* wanted;
  int id;
  bool visibleOnly;
  HWND found;
};

BOOL CALLBACK findChild(HWND child, LPARAM context) {
  Search* search = reinterpret_cast<Search*>(context);
  bool matches = search->wanted ? textOf(child) == *search->wanted : GetDlgCtrlID(child) == search->id;
  if (matches && (!search->visibleOnly || IsWindowVisible(child))) {
    search->found = child;
    return FALSE;
  }
  return TRUE;
}

// A visible control is what the user sees; a hidden one (another page's, or
// a button the page hides) is found only when no visible one is there.
HWND findChildOf(HWND window, const std::string* text, int id) {
  for (bool visibleOnly : {true, false}) {
    Search search = {text, id, visibleOnly, nullptr};
    EnumChildWindows(window, findChild, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
  }
  return nullptr;
}

HWND childWithText(HWND window, const std::string& text) { return findChildOf(window, &text, 0); }

HWND childWithId(HWND window, int id) { return findChildOf(window, nullptr, id); }

struct TopSearch {
  const std::string* title;
  const std::string* text;
  HWND found;
};

BOOL CALLBACK findTop(HWND window, LPARAM context) {
  TopSearch* search = reinterpret_cast<TopSearch*>(context);
  if (IsWindowVisible(window) && textOf(window) == *search->title &&
      (search->text->empty() || childWithText(window, *search->text))) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND findWindow(const std::string& title, const std::string& text) {
  TopSearch search = {&title, &text, nullptr};
  EnumWindows(findTop, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND waitForWindow(const std::string& title, const std::string& text, DWORD milliseconds) {
  DWORD start = GetTickCount();
  for (;;) {
    if (HWND window = findWindow(title, text)) return window;
    if (GetTickCount() - start > milliseconds) return nullptr;
    Sleep(5);
  }
}

// A press and release of the left button at a point of the screen, as the
// mouse would send them.
void clickAt(POINT point) {
  SetCursorPos(point.x, point.y);
  INPUT inputs[2] = {};
  inputs[0].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].type = INPUT_MOUSE;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
}

POINT middleOf(HWND control) {
  RECT box;
  GetWindowRect(control, &box);
  return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

void pressKey(WORD key, bool shift = false) {
  INPUT inputs[4] = {};
  int count = 0;
  auto add = [&](WORD virtualKey, DWORD flags) {
    inputs[count].type = INPUT_KEYBOARD;
    inputs[count].ki.wVk = virtualKey;
    inputs[count].ki.dwFlags = flags;
    ++count;
  };
  if (shift) add(VK_SHIFT, 0);
  add(key, 0);
  add(key, KEYEVENTF_KEYUP);
  if (shift) add(VK_SHIFT, KEYEVENTF_KEYUP);
  SendInput(count, inputs, sizeof(INPUT));
  Sleep(10);
}

void typeCharacter(char character) {
  INPUT inputs[2] = {};
  for (int index = 0; index < 2; ++index) {
    inputs[index].type = INPUT_KEYBOARD;
    inputs[index].ki.wScan = static_cast<unsigned char>(character);
    inputs[index].ki.dwFlags = KEYEVENTF_UNICODE | (index ? KEYEVENTF_KEYUP : 0);
  }
  SendInput(2, inputs, sizeof(INPUT));
  Sleep(10);
}

void printTexts(HWND window) {
  std::printf("window \"%s\"\n", textOf(window).c_str());
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    std::printf("  \"%s\"%s\n", textOf(child).c_str(), IsWindowVisible(child) ? "" : " (hidden)");
}

int fail(const std::string& message) {
  std::fprintf(stderr, "uidriver: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> steps(argv + 1, argv + argc);
  HWND current = nullptr;
  for (std::size_t at = 0; at < steps.size();) {
    const std::string& step = steps[at++];
    auto argument = [&](const char* what) -> std::string {
      if (at >= steps.size()) {
        std::fprintf(stderr, "uidriver: %s needs %s\n", step.c_str(), what);
        std::exit(2);
      }
      return steps[at++];
    };
    auto optionalWait = [&]() -> DWORD {
      if (at < steps.size() && !steps[at].empty() &&
          std::strspn(steps[at].c_str(), "0123456789") == steps[at].size())
        return static_cast<DWORD>(std::atoi(steps[at++].c_str()));
      return kDefaultWait;
    };
    if (step == "wait") {
      std::string title = argument("a title");
      std::string text = argument("a text");
      current = waitForWindow(title, text, optionalWait());
      if (!current) return fail("no window \"" + title + "\" showing \"" + text + "\"");
      // A window is visible to Windows before the display has mapped
      // it; a click before then would land behind it. A user, too,
      // takes a moment to see a new window.
      Sleep(kSettle);
    } else if (step == "click" || step == "checked") {
      std::string caption = argument("a caption");
      HWND button = current ? childWithText(current, caption) : nullptr;
      if (!button) return fail("no button \"" + caption + "\"");
      if (step == "checked") {
        if (SendMessageA(button, BM_GETCHECK, 0, 0) != BST_CHECKED)
          return fail("\"" + caption + "\" is not checked");
        continue;
      }
      clickAt(middleOf(button));
      Sleep(50);
    } else if (step == "enabled" || step == "disabled" || step == "shown" || step == "hidden") {
      std::string caption = argument("a caption");
      HWND control = current ? childWithText(current, caption) : nullptr;
      if (!control) return fail("no control \"" + caption + "\"");
      bool state =
          step == "enabled" || step == "disabled" ? IsWindowEnabled(control) : IsWindowVisible(control);
      if (state != (step == "enabled" || step == "shown")) return fail("\"" + caption + "\" is not " + step);
    } else if (step == "text" || step == "type" || step == "point" || step == "press") {
      int id = std::atoi(argument("a control number").c_str());
      HWND control = current ? childWithId(current, id) : nullptr;
      if (!control) return fail("no control " + std::to_string(id));
      if (step == "point") {
        POINT middle = middleOf(control);
        SetCursorPos(middle.x, middle.y);
        continue;
      }
      if (step == "press") {
        clickAt(middleOf(control));
        Sleep(50);
        continue;
      }
      std::string text = argument("a text");
      if (step == "text") {
        if (contentOf(control) != text)
          return fail("control " + std::to_string(id) + " reads \"" + contentOf(control) + "\"");
        continue;
      }
      clickAt(middleOf(control));
      Sleep(50);
      pressKey(VK_END);
      pressKey(VK_HOME, true);
      pressKey(VK_DELETE);
      for (char character : text) typeCharacter(character);
      Sleep(50);
    } else if (step == "away") {
      RECT box = {};
      if (current) GetWindowRect(current, &box);
      SetCursorPos(box.right + 40, box.bottom + 40);
    } else if (step == "gone") {
      DWORD wait = optionalWait();
      DWORD start = GetTickCount();
      while (current && IsWindow(current) && IsWindowVisible(current)) {
        if (GetTickCount() - start > wait) return fail("the window did not close");
        Sleep(10);
      }
    } else if (step == "absent") {
      std::string title = argument("a title");
      std::string text = argument("a text");
      if (waitForWindow(title, text, static_cast<DWORD>(std::atoi(argument("milliseconds").c_str()))))
        return fail("window \"" + title + "\" showing \"" + text + "\" appeared");
    } else if (step == "texts") {
      if (current) printTexts(current);
    } else {
      std::fprintf(stderr, "uidriver: unknown step %s\n", step.c_str());
      return 2;
    }
  }
  return 0;
}
