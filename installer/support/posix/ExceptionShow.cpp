#include "../Exception.h"

#include <cstdio>

namespace support {

// Native tools have no message box: the message goes to the error stream.
void Exception::show() const { std::fprintf(stderr, "Error: %s\n", message_.c_str()); }

}  // namespace support
