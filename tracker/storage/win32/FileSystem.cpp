#include "storage/FileSystem.h"

#include <windows.h>
#include <io.h>

#include <cerrno>
#include <cstring>

namespace qz::storage {

namespace {
std::string systemText(DWORD code) {
  char buf[512] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buf,
                           sizeof buf, nullptr);
  while (n > 0 && (buf[n - 1] == '\r' || buf[n - 1] == '\n' || buf[n - 1] == ' ' || buf[n - 1] == '.'))
    buf[--n] = 0;
  return n > 0 ? std::string(buf) : "system error " + std::to_string(code);
}
}  // namespace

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
