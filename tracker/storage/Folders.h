#pragma once
// The folder operations the recovery copies need, and the lock that tells a
// running program's folder from one left by a run that ended. One
// implementation per platform (posix/, win32/), chosen by the link line.

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qz::storage {

// The folder of this user's program data that stays on this machine, with
// the program's recovery folder inside it ("Quenzel" then "Recovery");
// empty when the system names none.
std::string recoveryFolder();

// `folder` and `name` joined with the platform's separator.
std::string joinPath(const std::string& folder, const std::string& name);

// Makes `folder` and every missing folder above it: returns "" when the
// folder exists afterwards, else the system's reason.
std::string makeFolders(const std::string& folder);

// Removes an empty folder; false when it is not empty or cannot be removed.
bool removeEmptyFolder(const std::string& folder);

// The names in `folder`, sub-folders and files alike, without "." and "..".
std::vector<std::string> folderEntries(const std::string& folder);

// True when `path` names a folder.
bool isFolder(const std::string& path);

// When the file at `path` was last written, if it exists.
std::optional<std::time_t> lastWriteTime(const std::string& path);

// A lock file held open for as long as this object lives. The system lets
// it go when the process ends, however it ends (a crash, a forced end), so a
// lock that can be taken belongs to no running program.
class FolderLock {
 public:
  virtual ~FolderLock() = default;
};

// Takes the lock of `folder` (its file "session.lock"), or nothing when
// another running program holds it or the file cannot be made.
std::unique_ptr<FolderLock> takeFolderLock(const std::string& folder);

}  // namespace qz::storage
