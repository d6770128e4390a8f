#pragma once

#include <cstdarg>

// What String needs from the operating system's text services; each
// platform folder implements it.
namespace support {

// Whether the byte starts a double-byte character in the ANSI code page.
bool isLeadByte(char byte);

// vsnprintf-like: returns the length written, or a negative number or a
// value >= capacity when the result did not fit.
int formatText(char* buffer, int capacity, const char* pattern, va_list arguments);

}  // namespace support
