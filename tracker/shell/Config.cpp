#include "shell/Config.h"

#include <fstream>

#include "song/Numbers.h"

namespace qz::shell {

namespace {

constexpr const char* kSendClockKey = "sendclock=";
constexpr const char* kFollowClockKey = "followclock=";

bool writeConfig(const std::string& path, const std::string& inputLine, ClockSwitches switches) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << inputLine << "\r\n";
  // A file that never had the switches on keeps its single line.
  if (switches.send || switches.follow) {
    out << kSendClockKey << (switches.send ? 1 : 0) << "\r\n";
    out << kFollowClockKey << (switches.follow ? 1 : 0) << "\r\n";
  }
  return static_cast<bool>(out.flush());
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string readInputLine(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) return "input=";
  // Files written with LF alone end without the CR.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) return "input=";
  return line;
}

std::optional<int> inputDeviceOf(const std::string& line) {
  if (line.empty() || line.back() == '=') return std::nullopt;
  return static_cast<int>(song::numericValue(line.substr(line.size() - 1)));
}

bool writeInputLine(const std::string& path, std::optional<int> device) {
  std::string line = "input=";
  if (device) line += std::to_string(*device % 10);
  return writeConfig(path, line, readClockSwitches(path));
}

ClockSwitches readClockSwitches(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  ClockSwitches switches;
  std::string line;
  if (!std::getline(in, line)) return switches;  // the input line
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (startsWith(line, kSendClockKey)) switches.send = line == std::string(kSendClockKey) + "1";
    if (startsWith(line, kFollowClockKey)) switches.follow = line == std::string(kFollowClockKey) + "1";
  }
  return switches;
}

bool writeClockSwitches(const std::string& path, ClockSwitches switches) {
  return writeConfig(path, readInputLine(path), switches);
}

}  // namespace qz::shell
