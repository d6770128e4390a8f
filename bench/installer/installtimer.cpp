// installtimer: times one installation under Wine, in milliseconds.
//   installtimer dialog TITLE COMMAND...  from start until a window TITLE
//                                         shows "Setup is complete!", which
//                                         is then closed with its button
//   installtimer exit COMMAND...          from start until the process ends
//   installtimer uninstall COMMAND...     PLUnInst.exe: from start until its
//                                         success message shows, its
//                                         confirmation answered Yes at once
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
  const char* title;
  const char* text;  // a static text of the window; nullptr: any
  HWND found;
};

BOOL CALLBACK findWindow(HWND window, LPARAM context) {
  Search* search = reinterpret_cast<Search*>(context);
  char title[256] = "";
  GetWindowTextA(window, title, sizeof title);
  if (IsWindowVisible(window) && lstrcmpA(title, search->title) == 0 &&
      (!search->text || FindWindowExA(window, nullptr, "Static", search->text))) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// Polls for the window while the process runs; nullptr when it ended first.
HWND waitForWindow(HANDLE process, const char* title, const char* text) {
  Search search = {title, text, nullptr};
  while (!search.found && WaitForSingleObject(process, 1) == WAIT_TIMEOUT)
    EnumWindows(findWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

double milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return (to.QuadPart - from.QuadPart) * 1000.0 / frequency.QuadPart;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc >= 3 ? argv[1] : "";
  bool untilDialog = argc >= 4 && mode == "dialog";
  bool uninstall = mode == "uninstall";
  if (!untilDialog && mode != "exit" && !uninstall) {
    std::fprintf(stderr,
                 "usage: installtimer dialog TITLE COMMAND... | exit COMMAND... | uninstall COMMAND...\n");
    return 2;
  }
  int first = untilDialog ? 3 : 2;
  std::string command;
  for (int index = first; index < argc; ++index)
    command += std::string(index == first ? "" : " ") + argv[index];

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::fprintf(stderr, "installtimer: cannot start %s\n", command.c_str());
    return 1;
  }
  if (untilDialog) {
    HWND finish = waitForWindow(process.hProcess, argv[2], "Setup is complete!");
    QueryPerformanceCounter(&end);
    if (finish) PostMessageA(finish, WM_COMMAND, IDOK, 0);
  }
  if (uninstall) {
    if (HWND confirmation = waitForWindow(process.hProcess, "Confirm File Deletion", nullptr))
      PostMessageA(confirmation, WM_COMMAND, IDYES, 0);
    HWND done = waitForWindow(process.hProcess, "Portaline", nullptr);
    QueryPerformanceCounter(&end);
    if (done) PostMessageA(done, WM_COMMAND, IDOK, 0);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  if (!untilDialog && !uninstall) QueryPerformanceCounter(&end);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  std::printf("%.1f\n", milliseconds(start, end));
  return static_cast<int>(code);
}
