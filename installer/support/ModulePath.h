#pragma once

#include "String.h"

namespace support {

// The full path of the running executable (at most 260 characters).
String modulePath();

}  // namespace support
