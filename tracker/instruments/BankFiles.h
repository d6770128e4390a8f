#pragma once
// The two bank files beside the program: `drumbank.ini`, the drum kits with
// their program numbers, and `instrubank.ini`, every instrument as
// "name,LSB,program", grouped by program. Reading never fails: what can be
// read is kept, malformed records are counted, and the caller tells the user.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz::instruments {

constexpr int kPrograms = 128;
constexpr int kVariations = 9;  // columns of the instrument table
constexpr int kDrumKits = 9;
// The text of a cell no instrument fills.
constexpr const char* kNoInstrument = "--------";

struct DrumKit {
  std::string name;
  int program = 0;
};

struct DrumBank {
  std::vector<DrumKit> kits;  // at most kDrumKits, in file order
  int skipped = 0;            // records whose program is not 0 to 127
};

struct InstrumentBank {
  struct Cell {
    std::string name = kNoInstrument;
    int lsb = 0;
  };
  // Row = program number, column = variation in file order.
  std::array<std::array<Cell, kVariations>, kPrograms> cells;
  int skipped = 0;  // lines that are not "name,LSB,program" with numbers 0 to 127
};

// The fields of the file: names and numbers separated by commas or line ends
// (CR LF, LF or CR); a kit is a name followed by its program number.
DrumBank readDrumBank(std::string_view text);

// Each record goes to the row of its program, in the next free column; the
// variations of a program beyond the ninth are dropped, as the table has no
// room for them.
InstrumentBank readInstrumentBank(std::string_view text);

// A whole file's bytes, or nothing when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);

}  // namespace qz::instruments
