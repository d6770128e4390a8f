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
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD kDefaultWait = 30000;
constexpr DWORD kSettle = 300;

std::string textOf(HWND window)
{
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

struct Search {
    const std::string* wanted;
    HWND found;
};

BOOL CALLBACK findChildText(HWND child, LPARAM context)
{
    Search* search = reinterpret_cast<Search*>(context);
    if (textOf(child) == *search->wanted) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

HWND childWithText(HWND window, const std::string& text)
{
    Search search = {&text, nullptr};
    EnumChildWindows(window, findChildText, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct TopSearch {
    const std::string* title;
    const std::string* text;
    HWND found;
};

BOOL CALLBACK findTop(HWND window, LPARAM context)
{
    TopSearch* search = reinterpret_cast<TopSearch*>(context);
    if (IsWindowVisible(window) && textOf(window) == *search->title &&
        (search->text->empty() || childWithText(window, *search->text))) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND findWindow(const std::string& title, const std::string& text)
{
    TopSearch search = {&title, &text, nullptr};
    EnumWindows(findTop, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND waitForWindow(const std::string& title, const std::string& text, DWORD milliseconds)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (HWND window = findWindow(title, text))
            return window;
        if (GetTickCount() - start > milliseconds)
            return nullptr;
        Sleep(5);
    }
}

// A press and release of the left button at a point of the screen, as the
// mouse would send them.
void clickAt(POINT point)
{
    SetCursorPos(point.x, point.y);
    INPUT inputs[2] = {};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

void printTexts(HWND window)
{
    std::printf("window \"%s\"\n", textOf(window).c_str());
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        std::printf("  \"%s\"%s\n", textOf(child).c_str(), IsWindowVisible(child) ? "" : " (hidden)");
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "uidriver: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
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
            if (at < steps.size() && !steps[at].empty() && std::strspn(steps[at].c_str(), "0123456789") == steps[at].size())
                return static_cast<DWORD>(std::atoi(steps[at++].c_str()));
            return kDefaultWait;
        };
        if (step == "wait") {
            std::string title = argument("a title");
            std::string text = argument("a text");
            current = waitForWindow(title, text, optionalWait());
            if (!current)
                return fail("no window \"" + title + "\" showing \"" + text + "\"");
            // A window is visible to Windows before the display has mapped
            // it; a click before then would land behind it. A user, too,
            // takes a moment to see a new window.
            Sleep(kSettle);
        } else if (step == "click" || step == "checked") {
            std::string caption = argument("a caption");
            HWND button = current ? childWithText(current, caption) : nullptr;
            if (!button)
                return fail("no button \"" + caption + "\"");
            if (step == "checked") {
                if (SendMessageA(button, BM_GETCHECK, 0, 0) != BST_CHECKED)
                    return fail("\"" + caption + "\" is not checked");
                continue;
            }
            RECT box;
            GetWindowRect(button, &box);
            clickAt(POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
            Sleep(50);
        } else if (step == "gone") {
            DWORD wait = optionalWait();
            DWORD start = GetTickCount();
            while (current && IsWindow(current) && IsWindowVisible(current)) {
                if (GetTickCount() - start > wait)
                    return fail("the window did not close");
                Sleep(10);
            }
        } else if (step == "absent") {
            std::string title = argument("a title");
            std::string text = argument("a text");
            if (waitForWindow(title, text, static_cast<DWORD>(std::atoi(argument("milliseconds").c_str()))))
                return fail("window \"" + title + "\" showing \"" + text + "\" appeared");
        } else if (step == "texts") {
            if (current)
                printTexts(current);
        } else {
            std::fprintf(stderr, "uidriver: unknown step %s\n", step.c_str());
            return 2;
        }
    }
    return 0;
}
