#include "shell/Config.h"

#include <fstream>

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

bool writeInputLine(const std::string& path, std::optional<int> device) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << "input=";
  if (device) out << (*device % 10);
  out << "\r\n";
  return static_cast<bool>(out.flush());
}

}  // namespace qz::shell
