#pragma once

#include "InstallSystem.h"
#include "Texts.h"

namespace setup {

// Registers one file type in the classes root: the extension key, the type's
// description, open command and icon. Returns whether a value of the type
// changed (the extension's own value does not count), so the shell is told
// only about real changes.
bool registerFileType(InstallSystem& system, const Association& association, const String& destination);

// The keys registerFileType writes for the entry, as the uninstall log
// records them.
RegisteredFileType registeredAs(const Association& association);

}  // namespace setup
