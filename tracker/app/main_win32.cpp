// Quenzel.exe: the tracker on the real window system and the real MIDI
// devices. Everything else lives in the portable logic.
#include <windows.h>

#include "midi/winmm/WinmmMidiSystem.h"
#include "shell/Tracker.h"
#include "toolkit/win32/Win32Toolkit.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  qz::ui::Win32Toolkit toolkit;
  qz::midi::WinmmMidiSystem midi;
  qz::shell::Tracker tracker(toolkit, midi);
  tracker.start();
  return tracker.run();
}
