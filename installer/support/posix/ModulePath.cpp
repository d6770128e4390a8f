#include "../ModulePath.h"

#include "../File.h"

#include <unistd.h>

namespace support {

String modulePath() {
  char path[kBoundedTextLength + 1];
  ssize_t length = ::readlink("/proc/self/exe", path, kBoundedTextLength);
  return length > 0 ? String(path, static_cast<int>(length)) : String();
}

}  // namespace support
