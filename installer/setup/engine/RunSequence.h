#pragma once

#include "InstallSystem.h"
#include "InstallerUi.h"

namespace setup {

// The installer's whole run on the package appended to packagePath: header,
// wizard, installation, shortcuts, uninstall registration and the closing
// dialog. Returns the exit code: 0 after a normal end or a cancel, 1 after
// an error, which has then been shown.
int runInstaller(InstallSystem& system, InstallerUi& ui, const String& packagePath);

}  // namespace setup
