#pragma once
// The input box: a prompt, a one-line field and OK / Cancel, as a modal
// dialog built from a template in memory (no resource file needed).
#include <windows.h>

#include <optional>
#include <string>

namespace qz::toolkit::win32 {

// The typed text, or nothing when the user cancelled.
std::optional<std::string> runInputDialog(HWND owner, HINSTANCE instance, const std::string& prompt,
                                          const std::string& title, const std::string& defaultText);

}  // namespace qz::toolkit::win32
