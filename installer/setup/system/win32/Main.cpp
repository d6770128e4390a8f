// setup.exe: installs the package appended to its own executable.
#include "Win32System.h"
#include "Win32Ui.h"
#include "support/ModulePath.h"
#include "setup/engine/RunSequence.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  setup::Win32System system;
  setup::Win32Ui ui(instance);
  return setup::runInstaller(system, ui, support::modulePath());
}
