#include "../SystemText.h"

#include <cstdio>

namespace support {

// The native build reads and writes packages as plain bytes: no code page
// has double-byte characters there.
bool isLeadByte(char) { return false; }

int formatText(char* buffer, int capacity, const char* pattern, va_list arguments) {
  return std::vsnprintf(buffer, capacity, pattern, arguments);
}

}  // namespace support
