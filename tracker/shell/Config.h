#pragma once
// mtconfig.ini beside the program remembers the MIDI input device between
// runs in its first line: "input=" (ask at start-up) or "input=" followed by
// the device's digit. Earlier versions read that line alone, so whatever
// else is remembered goes in lines after it ("soundfont=" and the chosen
// sound font's path; "sendclock=" and "followclock=" with 1 or 0 for the
// MIDI clock switches, both off in a file without them), and every write
// keeps those lines (any other line is dropped).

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

// Writes the first line "input=" followed by the last digit of the device
// number, or "input=" alone to ask at the next start; the other lines stay.
// Returns false when the file cannot be written.
bool writeInputLine(const std::string& path, std::optional<int> device);

// The value of the line "key=value" after the first line, or nothing.
std::optional<std::string> readSetting(const std::string& path, const std::string& key);
// Sets that line (added at the end when the file has none); the input line
// and every other line stay. Returns false when the file cannot be written.
bool writeSetting(const std::string& path, const std::string& key, const std::string& value);

constexpr const char* kSoundFontKey = "soundfont";
constexpr const char* kSendClockKey = "sendclock";
constexpr const char* kFollowClockKey = "followclock";

struct ClockSwitches {
  bool send = false;    // "Send MIDI clock"
  bool follow = false;  // "Follow MIDI clock"
  bool operator==(const ClockSwitches& o) const { return send == o.send && follow == o.follow; }
};

// The switches the file holds; off where it says nothing (or cannot be read).
ClockSwitches readClockSwitches(const std::string& path);
// Writes the switches' lines; the input line and the others stay. Returns
// false when the file cannot be written.
bool writeClockSwitches(const std::string& path, ClockSwitches switches);

}  // namespace qz::shell
