#pragma once
// mtconfig.ini beside the program remembers the MIDI input device between
// runs in its first line: "input=" (ask at start-up) or "input=" followed by
// the device's digit. The lines after it hold the MIDI clock switches,
// "sendclock=" and "followclock=" with 1 or 0; programs that read only the
// first line read the file as before, and a file without those lines has
// both switches off. Writing one part keeps the other.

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

struct ClockSwitches {
  bool send = false;    // "Send MIDI clock"
  bool follow = false;  // "Follow MIDI clock"
  bool operator==(const ClockSwitches& o) const { return send == o.send && follow == o.follow; }
};

// The switches the file holds; off where it says nothing (or cannot be read).
ClockSwitches readClockSwitches(const std::string& path);
// Writes the switches after the file's first line, which stays as it is.
// Returns false when the file cannot be written.
bool writeClockSwitches(const std::string& path, ClockSwitches switches);

}  // namespace qz::shell
