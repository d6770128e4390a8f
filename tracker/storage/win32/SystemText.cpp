#include "storage/win32/SystemText.h"

namespace qz::storage {

std::string systemText(DWORD code) {
  char buf[512] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buf,
                           sizeof buf, nullptr);
  while (n > 0 && (buf[n - 1] == '\r' || buf[n - 1] == '\n' || buf[n - 1] == ' ' || buf[n - 1] == '.')) {
    buf[--n] = 0;
  }
  return n > 0 ? std::string(buf) : "system error " + std::to_string(code);
}

}  // namespace qz::storage
