#pragma once

#include "lib/String.h"

// A package names files and folders relative to a base folder; these rules
// keep every name inside it.
namespace setup {

// A single file name: not empty, no folder separator, no drive or stream
// colon, not made of dots and blanks only (Windows would read ".. " as "..").
bool isSafeFileName(const OrvLib::String& name);

// Empty, or relative folder names each ending with a backslash, every one
// of them a safe file name.
bool isSafeSubFolder(const OrvLib::String& subFolder);

}  // namespace setup
