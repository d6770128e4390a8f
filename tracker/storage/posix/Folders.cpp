#include "storage/Folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qz::storage {

namespace {
constexpr const char* kLockFile = "session.lock";

// An advisory lock on an open file: the kernel drops it with the process.
class PosixFolderLock : public FolderLock {
 public:
  PosixFolderLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixFolderLock() override {
    // Removed while still held, so no one takes a lock on a file about to go.
    ::unlink(path_.c_str());
    ::close(fd_);
  }
  PosixFolderLock(const PosixFolderLock&) = delete;
  PosixFolderLock& operator=(const PosixFolderLock&) = delete;

 private:
  int fd_;
  std::string path_;
};
}  // namespace

std::string recoveryFolder() {
  // The XDG state folder: data that belongs to this machine, not to the
  // user's documents.
  std::string base;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) {
    base = state;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.local/state";
  } else {
    return {};
  }
  return base + "/Quenzel/Recovery";
}

std::string joinPath(const std::string& folder, const std::string& name) { return folder + "/" + name; }

std::string makeFolders(const std::string& folder) {
  if (folder.empty()) return "no folder";
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string level = folder.substr(0, slash);
    if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return std::strerror(errno);
    if (slash == std::string::npos) break;
  }
  return isFolder(folder) ? std::string() : std::strerror(ENOTDIR);
}

bool removeEmptyFolder(const std::string& folder) { return ::rmdir(folder.c_str()) == 0; }

std::vector<std::string> folderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(dir);
  return names;
}

bool isFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::time_t> lastWriteTime(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info.st_mtime;
}

std::unique_ptr<FolderLock> takeFolderLock(const std::string& folder) {
  std::string path = joinPath(folder, kLockFile);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixFolderLock>(fd, std::move(path));
}

}  // namespace qz::storage
