#include "shell/Config.h"

#include <fstream>
#include <vector>

#include "song/Numbers.h"

namespace qz::shell {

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

namespace {
// Every line without its line end; the first is the input line, "input="
// when the file is missing or empty.
std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (in && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (lines.empty()) lines.push_back("input=");
  return lines;
}

bool isSetting(const std::string& line) {
  for (const char* key : {kSoundFontKey, kSendClockKey, kFollowClockKey}) {
    const std::string prefix = std::string(key) + "=";
    if (line.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

// The input line, then the settings this version knows; any other line is
// dropped, as the program always has.
bool writeLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == 0 || isSetting(lines[i])) out << lines[i] << "\r\n";
  }
  return static_cast<bool>(out.flush());
}
}  // namespace

bool writeInputLine(const std::string& path, std::optional<int> device) {
  std::vector<std::string> lines = readLines(path);
  lines[0] = "input=";
  if (device) lines[0] += std::to_string(*device % 10);
  return writeLines(path, lines);
}

std::optional<std::string> readSetting(const std::string& path, const std::string& key) {
  const std::vector<std::string> lines = readLines(path);
  const std::string prefix = key + "=";
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].compare(0, prefix.size(), prefix) == 0) return lines[i].substr(prefix.size());
  }
  return std::nullopt;
}

bool writeSetting(const std::string& path, const std::string& key, const std::string& value) {
  std::vector<std::string> lines = readLines(path);
  const std::string prefix = key + "=";
  bool found = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].compare(0, prefix.size(), prefix) == 0) {
      lines[i] = prefix + value;
      found = true;
    }
  }
  if (!found) lines.push_back(prefix + value);
  return writeLines(path, lines);
}

ClockSwitches readClockSwitches(const std::string& path) {
  return {readSetting(path, kSendClockKey) == std::optional<std::string>("1"),
          readSetting(path, kFollowClockKey) == std::optional<std::string>("1")};
}

bool writeClockSwitches(const std::string& path, ClockSwitches switches) {
  return writeSetting(path, kSendClockKey, switches.send ? "1" : "0") &&
         writeSetting(path, kFollowClockKey, switches.follow ? "1" : "0");
}

}  // namespace qz::shell
