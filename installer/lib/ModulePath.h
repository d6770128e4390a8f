#pragma once

#include "String.h"

namespace OrvLib {

// The full path of the running executable (at most 260 characters).
String modulePath();

}  // namespace OrvLib
