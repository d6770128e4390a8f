#include "../SystemText.h"

#include <windows.h>

#include <stdio.h>

namespace support {

bool isLeadByte(char byte) { return IsDBCSLeadByte(static_cast<BYTE>(byte)) != 0; }

// The runtime's own formatter keeps the stub small; it returns -1 (or the
// capacity, without a NUL) when the result does not fit.
int formatText(char* buffer, int capacity, const char* pattern, va_list arguments) {
  return _vsnprintf(buffer, capacity, pattern, arguments);
}

}  // namespace support
