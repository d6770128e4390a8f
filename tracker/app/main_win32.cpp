// Quenzel.exe: the tracker on the real window system and the real MIDI
// devices. Everything else lives in the portable logic.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "midi/winmm/WinmmMidiSystem.h"
#include "sound/winmm/WinmmWaveOutput.h"
#include "shell/Tracker.h"
#include "toolkit/win32/Win32Toolkit.h"

namespace {

// The song named on the command line ("Quenzel.exe SONG.qzn", as a double
// click on a song file starts the program), as a full path; empty without
// one. A path left unquoted may have been split at its blanks: the
// arguments are joined again.
std::string songOnCommandLine() {
  std::string path;
  for (int i = 1; i < __argc; ++i) {
    if (!path.empty()) path += ' ';
    path += __argv[i];
  }
  if (path.empty()) return path;
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
  return n > 0 && n < MAX_PATH ? std::string(full, n) : path;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  qz::toolkit::Win32Toolkit toolkit;
  qz::midi::WinmmMidiSystem midi;
  qz::sound::WinmmWaveOutput sound;
  qz::shell::Tracker tracker(toolkit, midi, qz::storage::recoveryFolder(), &sound);
  tracker.start(songOnCommandLine());
  return tracker.run();
}
