#pragma once

#include "InstallSystem.h"
#include "Texts.h"

#include <vector>

// Making the installed product reachable (shortcuts) and removable (the
// uninstall log and the uninstall key).
namespace setup {

struct ShortcutChoices {
  bool programsMenu = false;
  bool desktop = false;
  bool startup = false;
};

// The shell folders shortcuts are created in, in the order Programs menu,
// desktop, start-up; the uninstaller deletes shortcuts only there.
constexpr int kShortcutFolders[] = {kProgramsFolder, kDesktopFolder, kStartupFolder};

// The header's initial choices, which the wizard's shortcuts page changes.
ShortcutChoices initialChoices(const Header& header);

// Creates the chosen shortcuts in the order Programs menu, desktop,
// start-up, and returns their paths in that order.
std::vector<String> createShortcuts(InstallSystem& system, const Header& header,
                                    const ShortcutChoices& choices, const String& destination);

// Writes "%s\Uninst.log" in the destination folder and registers the
// product under the machine's uninstall key. The log names the shortcuts,
// the shared components, the file types registered and the files written
// into the destination folder, so the uninstaller can undo them.
void writeUninstallRegistration(InstallSystem& system, const Header& header, const String& destination,
                                const std::vector<String>& shortcuts, const std::vector<String>& shared,
                                const std::vector<RegisteredFileType>& fileTypes,
                                const std::vector<String>& installedFiles);

}  // namespace setup
