#include "../ModulePath.h"

#include "../File.h"

#include <windows.h>

namespace support {

String modulePath() {
  char path[kBoundedTextLength + 1];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return String();
  return String(path, static_cast<int>(length));
}

}  // namespace support
