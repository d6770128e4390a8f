#pragma once

#include "UninstallLog.h"
#include "support/Exception.h"
#include "setup/engine/InstallSystem.h"

// PLUnInst.exe: removes what setup.exe recorded in its uninstall log, the
// destination folder that holds the log, and the product's uninstall key.
namespace uninstaller {

enum class Icon { Error, Information, Warning };

// The uninstaller's message boxes.
class UninstallerUi {
 public:
  virtual ~UninstallerUi() = default;
  // Yes and No, No the default, the question icon; true for Yes.
  virtual bool ask(const String& question, const String& caption) = 0;
  virtual void tell(const String& text, const String& caption, Icon icon) = 0;
  // The "Error" box.
  virtual void showError(const support::Exception& error) = 0;
};

constexpr const char* kCaption = "Portaline";
constexpr const char* kConfirmCaption = "Confirm File Deletion";
constexpr const char* kNoArgument = "This program cannot be run on its own!";
constexpr const char* kDamagedLog =
    "The uninstall log \"%s\" is damaged or was not written by Setup, so nothing was removed.";
constexpr const char* kUnregisteredLog =
    "The uninstall log \"%s\" is not the one registered for %s, so nothing was removed.";
constexpr const char* kProtectedFolder =
    "The uninstall log is in \"%s\", which is not the full path of a directory on a drive, or is a drive, a "
    "folder of Windows or of the programs, or a user's folder, or holds one of them. Such a folder is never "
    "deleted, so nothing was removed.";
constexpr const char* kFolderThroughLink =
    "The uninstall log is in \"%s\", which is reached through the link \"%s\" (a junction or a symbolic "
    "link), so it may lead anywhere. Nothing was removed.";
constexpr const char* kFolderChanged =
    "\"%s\" changed while the program was being removed: it is no longer a folder that may be deleted, or "
    "a folder above it became a link. The rest of it was left as it is.";
constexpr const char* kKeptFiles =
    "These files and folders in \"%s\" were not installed by %s, so they were kept:\n%s";
constexpr const char* kConfirmRemoval = "Are you sure you want to completely remove %s?";
constexpr const char* kRemoved = "%s has been successfully removed from your computer.";
constexpr const char* kCannotOpenLog = "Unable to open file.";
constexpr const char* kCannotDeleteFolder = "Unable to delete directory.";
constexpr const char* kCannotDeleteSharedCount = "Unable to delete registry key.";
constexpr const char* kSharedFileUnneeded =
    "It appears that the file '%s' is no longer needed, do you want to delete it?";

// The whole run for the command line's argument text: the log's path, in
// quotes or not.
// Returns the exit code: 0 after a completed run or a declined
// confirmation, 1 otherwise.
int runUninstaller(setup::InstallSystem& system, UninstallerUi& ui, const String& arguments);

// Whether the folder may not be deleted as a product's folder: a drive, a
// folder of Windows, of the programs or of a user, one holding such a
// folder, one reached through a link, or a path that is not a full path of
// plain names on a drive (folders compared by what they are; see setup's
// ProtectedFolders.h). A folder that is itself a link is judged by what it
// leads to, and only the link is removed.
bool isProtectedFolder(setup::InstallSystem& system, const String& folder);

// Whether every path of the log is one setup.exe could have written for
// its product: shortcuts named after the product in a folder, shared
// components inside the folders packages install into, none longer than
// Windows' file calls take; and file types whose extension keys begin
// with a dot.
bool pathsAreSetups(setup::InstallSystem& system, const UninstallLog& log, const String& destination);

}  // namespace uninstaller
