#include "instruments/BankFiles.h"

#include <fstream>
#include <sstream>

namespace qz::instruments {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A program number or bank select LSB: plain decimal digits, 0 to 127.
std::optional<int> dataByte(std::string_view field) {
  field = trimmed(field);
  if (field.empty() || field.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > 127) return std::nullopt;
  return value;
}

// The non-empty lines of a text, whatever its line ends.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      std::string_view line = text.substr(start, i - start);
      if (!trimmed(line).empty()) lines.push_back(line);
      start = i + 1;
    }
  }
  return lines;
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == ',') {
      fields.push_back(trimmed(line.substr(start, i - start)));
      start = i + 1;
    }
  }
  return fields;
}

}  // namespace

DrumBank readDrumBank(std::string_view text) {
  std::vector<std::string_view> fields;
  for (std::string_view line : linesOf(text)) {
    for (std::string_view field : fieldsOf(line)) fields.push_back(field);
  }
  DrumBank bank;
  std::size_t next = 0;
  for (int record = 0; record < kDrumKits && next < fields.size(); ++record) {
    std::string_view name = fields[next];
    std::optional<int> program = next + 1 < fields.size() ? dataByte(fields[next + 1]) : std::nullopt;
    next += 2;
    if (name.empty() || !program) {
      ++bank.skipped;
      continue;
    }
    bank.kits.push_back({std::string(name), *program});
  }
  return bank;
}

InstrumentBank readInstrumentBank(std::string_view text) {
  InstrumentBank bank;
  std::array<int, kPrograms> filled{};
  for (std::string_view line : linesOf(text)) {
    std::vector<std::string_view> fields = fieldsOf(line);
    std::optional<int> lsb, program;
    if (fields.size() == 3) {
      lsb = dataByte(fields[1]);
      program = dataByte(fields[2]);
    }
    if (!lsb || !program || fields[0].empty()) {
      ++bank.skipped;
      continue;
    }
    int& column = filled[static_cast<std::size_t>(*program)];
    if (column >= kVariations) continue;
    bank.cells[static_cast<std::size_t>(*program)][static_cast<std::size_t>(column)] = {
        std::string(fields[0]), *lsb};
    ++column;
  }
  return bank;
}

std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return content.str();
}

}  // namespace qz::instruments
