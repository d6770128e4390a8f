#include "storage/Folders.h"

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "storage/win32/SystemText.h"

namespace qz::storage {

namespace {
constexpr const char* kLockFile = "session.lock";

// The program's paths are in the ANSI code page. A folder whose name that
// page cannot spell is reached through its short name, which it always can.
std::string ansiPath(const wchar_t* wide) {
  BOOL lost = FALSE;
  char ansi[MAX_PATH];
  int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, ansi, MAX_PATH, nullptr, &lost);
  if (n > 0 && !lost) return ansi;
  wchar_t shortName[MAX_PATH];
  DWORD length = GetShortPathNameW(wide, shortName, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, shortName, -1, ansi, MAX_PATH, nullptr, &lost);
  return n > 0 && !lost ? std::string(ansi) : std::string();
}

// Opened without sharing and deleted on close: while a program runs no one
// else can open its lock, and when it ends, even by a crash or a forced end,
// the system closes the handle and the file goes.
class Win32FolderLock : public FolderLock {
 public:
  explicit Win32FolderLock(HANDLE file) : file_(file) {}
  ~Win32FolderLock() override { CloseHandle(file_); }
  Win32FolderLock(const Win32FolderLock&) = delete;
  Win32FolderLock& operator=(const Win32FolderLock&) = delete;

 private:
  HANDLE file_;
};
}  // namespace

std::string recoveryFolder() {
  wchar_t local[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local))) return {};
  std::string base = ansiPath(local);
  return base.empty() ? base : base + "\\Quenzel\\Recovery";
}

std::string joinPath(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

std::string makeFolders(const std::string& folder) {
  if (folder.empty()) return "no folder";
  // Every level after the drive ("C:\") or the share ("\\server\share\").
  std::size_t start = folder.rfind(':', 2) != std::string::npos ? 3 : 0;
  if (folder.rfind("\\\\", 0) == 0) start = folder.find('\\', folder.find('\\', 2) + 1);
  for (std::size_t slash = folder.find('\\', start);; slash = folder.find('\\', slash + 1)) {
    const std::string level = folder.substr(0, slash);
    if (!CreateDirectoryA(level.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      return systemText(GetLastError());
    }
    if (slash == std::string::npos) break;
  }
  return isFolder(folder) ? std::string() : systemText(ERROR_DIRECTORY);
}

bool removeEmptyFolder(const std::string& folder) { return RemoveDirectoryA(folder.c_str()) != 0; }

std::vector<std::string> folderEntries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(joinPath(folder, "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(std::move(name));
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

bool isFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::time_t> lastWriteTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  ULARGE_INTEGER ticks;
  ticks.LowPart = data.ftLastWriteTime.dwLowDateTime;
  ticks.HighPart = data.ftLastWriteTime.dwHighDateTime;
  // 100 ns ticks since 1601 to seconds since 1970.
  constexpr unsigned long long kTicksPerSecond = 10000000ULL;
  constexpr unsigned long long kSecondsFrom1601To1970 = 11644473600ULL;
  return static_cast<std::time_t>(ticks.QuadPart / kTicksPerSecond - kSecondsFrom1601To1970);
}

std::unique_ptr<FolderLock> takeFolderLock(const std::string& folder) {
  HANDLE file = CreateFileA(joinPath(folder, kLockFile).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32FolderLock>(file);
}

}  // namespace qz::storage
