// installtimer: times one installation under Wine, in milliseconds.
//   installtimer dialog TITLE COMMAND...  from start until a window TITLE
//                                         shows "Setup is complete!", which
//                                         is then closed with its button
//   installtimer exit COMMAND...          from start until the process ends
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
    const char* title;
    HWND found;
};

BOOL CALLBACK findFinish(HWND window, LPARAM context)
{
    Search* search = reinterpret_cast<Search*>(context);
    char title[256] = "";
    GetWindowTextA(window, title, sizeof title);
    if (IsWindowVisible(window) && lstrcmpA(title, search->title) == 0 &&
        FindWindowExA(window, nullptr, "Static", "Setup is complete!")) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

double milliseconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return (to.QuadPart - from.QuadPart) * 1000.0 / frequency.QuadPart;
}

}  // namespace

int main(int argc, char** argv)
{
    bool untilDialog = argc >= 4 && std::string(argv[1]) == "dialog";
    if (!untilDialog && !(argc >= 3 && std::string(argv[1]) == "exit")) {
        std::fprintf(stderr, "usage: installtimer dialog TITLE COMMAND... | exit COMMAND...\n");
        return 2;
    }
    std::string command;
    for (int index = untilDialog ? 3 : 2; index < argc; ++index)
        command += std::string(index == (untilDialog ? 3 : 2) ? "" : " ") + argv[index];

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "installtimer: cannot start %s\n", command.c_str());
        return 1;
    }
    if (untilDialog) {
        Search search = {argv[2], nullptr};
        while (!search.found && WaitForSingleObject(process.hProcess, 1) == WAIT_TIMEOUT)
            EnumWindows(findFinish, reinterpret_cast<LPARAM>(&search));
        QueryPerformanceCounter(&end);
        if (search.found)
            PostMessageA(search.found, WM_COMMAND, IDOK, 0);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    if (!untilDialog)
        QueryPerformanceCounter(&end);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    std::printf("%.1f\n", milliseconds(start, end));
    return static_cast<int>(code);
}
