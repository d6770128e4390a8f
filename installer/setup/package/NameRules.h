#pragma once

#include "support/String.h"

// A package names files and folders relative to a base folder; these rules
// keep every name inside it and make sure Windows takes it as a plain name.
namespace setup {

// A single file name: not empty; none of the characters Windows refuses in
// a name (< > : " / \ | ? * and the control characters), so no folder, drive
// or stream; not made of dots and blanks only (Windows would read ".. " as
// ".."); and not a device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0
// to COM9, LPT0 to LPT9), which stays the device with any extension, as
// "nul.txt" does.
bool isSafeFileName(const support::String& name);

// Empty, or relative folder names each ending with a backslash, every one
// of them a safe file name.
bool isSafeSubFolder(const support::String& subFolder);

// A file below a folder: safe names joined by backslashes, as in
// "bin\Quenzel.exe"; not ending with a backslash.
bool isSafeRelativePath(const support::String& path);

}  // namespace setup
