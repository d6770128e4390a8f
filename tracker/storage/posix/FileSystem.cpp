#include "storage/FileSystem.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qz::storage {

std::string flushToDisk(std::FILE* file) {
  if (std::fflush(file) != 0 || ::fsync(::fileno(file)) != 0) return std::strerror(errno);
  return {};
}

std::string replaceFile(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return std::strerror(errno);
  return {};
}

}  // namespace qz::storage
