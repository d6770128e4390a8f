// Time from a click on track 2's "Instrument" start value cell to a ready
// instrument dialog: the window shown with its 1152 cells painted and every
// message the opening caused handled, so the next input is taken at once.
// The first opening creates the dialog's windows; later ones show it again.
// Prints one line per opening: "open N ms M".
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "common/RecoveryFolder.h"
#include "midi/winmm/WinmmMidiSystem.h"
#include "shell/Tracker.h"
#include "toolkit/win32/Win32Toolkit.h"

namespace {

double nowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void handlePendingMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Lets the windows settle for a while between openings.
void settle(DWORD ms) {
  DWORD until = GetTickCount() + ms;
  while (static_cast<LONG>(GetTickCount() - until) < 0) {
    handlePendingMessages();
    Sleep(5);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int openings = argc > 1 ? std::atoi(argv[1]) : 5;
  qz::toolkit::Win32Toolkit toolkit;
  qz::midi::WinmmMidiSystem midi;
  qz::shell::Tracker tracker(toolkit, midi, qz::bench::emptyRecoveryFolder("recovery"));
  tracker.start();
  if (!tracker.initialised()) return 1;
  qz::shell::MainWindow& w = tracker.mainWindow();
  w.menus.addTrack->userChoose();
  settle(1000);

  qz::instruments::InstrumentDialog& dialog = tracker.instruments().instrumentDialog;
  for (int n = 1; n <= openings; ++n) {
    double start = nowMs();
    w.song.effects.userClick(qz::song::kInstrument, 3 * 2 - 1);
    handlePendingMessages();
    double ready = nowMs();
    if (!dialog.form.visible()) return 2;
    std::printf("open %d ms %.1f\n", n, ready - start);
    std::fflush(stdout);
    settle(300);
    dialog.cancelButton.userClick();
    settle(300);
  }
  return 0;
}
