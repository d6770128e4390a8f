#pragma once
// The system's own words for an error code, as the storage messages quote
// them: "Access is denied", without the closing full stop.

#include <windows.h>

#include <string>

namespace qz::storage {

std::string systemText(DWORD code);

}  // namespace qz::storage
