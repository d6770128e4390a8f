#include "storage/FileSystem.h"

#include <windows.h>
#include <io.h>

#include <cerrno>
#include <cstring>

#include "storage/win32/SystemText.h"

namespace qz::storage {

std::string flushToDisk(std::FILE* file) {
  if (std::fflush(file) != 0 || _commit(_fileno(file)) != 0) return std::strerror(errno);
  return {};
}

std::string replaceFile(const std::string& from, const std::string& to) {
  // An existing file is replaced in one move; a read-only one is refused.
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
  return systemText(GetLastError());
}

}  // namespace qz::storage
