#pragma once
// mtconfig.ini beside the program remembers the MIDI input device between
// runs. Only its first line counts: "input=" (ask at start-up) or "input="
// followed by the device's digit.

#include <optional>
#include <string>

namespace qz::shell {

// The first line without its line end; a missing or empty file reads as
// "input=", so the user is asked.
std::string readInputLine(const std::string& path);

// The device the line names, or nothing when the line asks for a choice.
// The last character is read as a number, so "input=12" names device 2 and
// "input=x" device 0, as the program always has.
std::optional<int> inputDeviceOf(const std::string& line);

// Replaces the file with the single line "input=" followed by the last digit
// of the device number, or with "input=" alone to ask at the next start.
// Returns false when the file cannot be written.
bool writeInputLine(const std::string& path, std::optional<int> device);

}  // namespace qz::shell
