#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "instruments/BankFiles.h"

namespace qz::test {
namespace {

using instruments::InstrumentBank;
using instruments::kNoInstrument;

std::string shipped(const char* name) {
  auto text = instruments::readWholeFile(std::string(QZ_DATA_FOLDER) + "/" + name);
  if (!text) ADD_FAILURE() << "cannot read the shipped " << name;
  return text.value_or(std::string());
}

std::vector<std::string> rowNames(const InstrumentBank& bank, int program) {
  std::vector<std::string> names;
  for (const auto& cell : bank.cells[static_cast<std::size_t>(program)]) names.push_back(cell.name);
  return names;
}

const std::string kNone = kNoInstrument;

TEST(ShippedBanks, TheDrumKitsInTheirOrder) {
  instruments::DrumBank bank = instruments::readDrumBank(shipped("drumbank.ini"));
  EXPECT_EQ(bank.skipped, 0);
  std::vector<std::pair<std::string, int>> kits;
  for (const auto& kit : bank.kits) kits.emplace_back(kit.name, kit.program);
  std::vector<std::pair<std::string, int>> expected{{"standard 1", 0}, {"standard 2", 1}, {"room", 8},
                                                    {"rock", 16},      {"electro", 24},   {"analog", 25},
                                                    {"jazz", 32},      {"brush", 40},     {"classic", 48}};
  EXPECT_EQ(kits, expected);
}

TEST(ShippedBanks, ProgramZeroAndTheLastProgram) {
  std::string text = shipped("instrubank.ini");
  EXPECT_EQ(text.rfind("GrandPno,0,0\r\nGrndPnoK,1,0\r\nMelloGrP,18,0\r\nPianoStr,40,0\r\nDream,41,0\r\n", 0),
            0u);
  InstrumentBank bank = instruments::readInstrumentBank(text);
  EXPECT_EQ(bank.skipped, 0);
  EXPECT_EQ(rowNames(bank, 0), (std::vector<std::string>{"GrandPno", "GrndPnoK", "MelloGrP", "PianoStr",
                                                         "Dream", kNone, kNone, kNone, kNone}));
  EXPECT_EQ(bank.cells[0][2].lsb, 18);
  EXPECT_EQ(bank.cells[0][1].lsb, 1);
  EXPECT_EQ(rowNames(bank, 127),
            (std::vector<std::string>{"Gunshot", kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone}));
}

// Every program from 0 to 127 has its group, in order; names are short;
// no program offers the same LSB twice; and the programs with more than
// nine variations show their first nine.
TEST(ShippedBanks, OneGroupPerProgramWithShortNames) {
  std::string text = shipped("instrubank.ini");
  std::vector<std::vector<std::string>> groups(instruments::kPrograms);
  std::vector<std::set<int>> lsbs(instruments::kPrograms);
  int previous = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    std::string line = text.substr(start, end - start);
    start = end + 2;
    std::size_t c1 = line.find(','), c2 = line.rfind(',');
    ASSERT_NE(c1, c2) << line;
    std::string name = line.substr(0, c1);
    int lsb = std::stoi(line.substr(c1 + 1, c2 - c1 - 1)), program = std::stoi(line.substr(c2 + 1));
    EXPECT_LE(name.size(), 8u) << line;
    EXPECT_TRUE(program == previous || program == previous + 1) << line;
    EXPECT_TRUE(lsbs[static_cast<std::size_t>(program)].insert(lsb).second) << line;
    groups[static_cast<std::size_t>(program)].push_back(name);
    previous = program;
  }
  EXPECT_EQ(previous, 127);

  InstrumentBank bank = instruments::readInstrumentBank(text);
  std::vector<int> longGroups;
  for (int p = 0; p < instruments::kPrograms; ++p) {
    const auto& group = groups[static_cast<std::size_t>(p)];
    ASSERT_FALSE(group.empty()) << "program " << p;
    if (group.size() > 9) longGroups.push_back(p);
    std::vector<std::string> shown = rowNames(bank, p);
    for (std::size_t v = 0; v < 9; ++v)
      EXPECT_EQ(shown[v], v < group.size() ? group[v] : kNone) << p << "/" << v;
  }
  EXPECT_EQ(longGroups, (std::vector<int>{16, 38, 81, 98}));
}

// Short and damaged files: what can be read is kept, the rest counted.
TEST(DamagedBanks, DrumBanks) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> kits;
    int skipped;
  };
  std::vector<Case> cases{
      {"empty", "", {}, 0},
      {"three kits", "standard 1\r\n0\r\nroom\r\n8\r\njazz\r\n32\r\n", {"standard 1", "room", "jazz"}, 0},
      {"comma separated, LF, no last line end", "room,8\nrock,16", {"room", "rock"}, 0},
      {"program too high", "room\r\n128\r\nrock\r\n16\r\n", {"rock"}, 1},
      {"program not a number", "room\r\neight\r\nrock\r\n16\r\n", {"rock"}, 1},
      {"name without program", "room\r\n8\r\nrock\r\n", {"room"}, 1},
      {"tenth kit ignored",
       "a,0\nb,1\nc,2\nd,3\ne,4\nf,5\ng,6\nh,7\ni,8\nj,9\n",
       {"a", "b", "c", "d", "e", "f", "g", "h", "i"},
       0},
  };
  for (const Case& c : cases) {
    instruments::DrumBank bank = instruments::readDrumBank(c.text);
    std::vector<std::string> names;
    for (const auto& kit : bank.kits) names.push_back(kit.name);
    EXPECT_EQ(names, c.kits) << c.what;
    EXPECT_EQ(bank.skipped, c.skipped) << c.what;
  }
}

TEST(DamagedBanks, InstrumentBanks) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> row0;
    std::vector<std::string> row1;
    int skipped;
  };
  const std::vector<std::string> empty(9, kNone);
  std::vector<Case> cases{
      {"empty", "", empty, empty, 0},
      {"LSB too high",
       "A,0,0\r\nB,128,0\r\nC,1,1\r\n",
       {"A", kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
       {"C", kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
       1},
      {"program not a number, two fields, four fields",
       "A,0,x\r\nB,0\r\nC,0,0,0\r\nD,3,1",
       empty,
       {"D", kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
       3},
      {"empty name",
       ",5,0\nE,6,0\n",
       {"E", kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
       empty,
       1},
      // A skipped or missing group leaves its row unfilled and moves no
      // later instrument onto another program.
      {"program 0 missing",
       "B,0,1\n",
       empty,
       {"B", kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
       0},
      {"ten variations",
       "a,0,0\nb,1,0\nc,2,0\nd,3,0\ne,4,0\nf,5,0\ng,6,0\nh,7,0\ni,8,0\nj,9,0\nk,0,1\n",
       {"a", "b", "c", "d", "e", "f", "g", "h", "i"},
       {"k", kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
       0},
  };
  for (const Case& c : cases) {
    InstrumentBank bank = instruments::readInstrumentBank(c.text);
    EXPECT_EQ(rowNames(bank, 0), c.row0) << c.what;
    EXPECT_EQ(rowNames(bank, 1), c.row1) << c.what;
    EXPECT_EQ(bank.skipped, c.skipped) << c.what;
  }
  InstrumentBank bank = instruments::readInstrumentBank("A,0,0\r\nB,3,1\r\n");
  EXPECT_EQ(bank.cells[1][0].lsb, 3);
  EXPECT_EQ(rowNames(bank, 127), empty);
}

TEST(DamagedBanks, AMissingFileReadsAsNothing) {
  EXPECT_FALSE(instruments::readWholeFile(std::string(QZ_DATA_FOLDER) + "/no-such-bank.ini"));
}

}  // namespace
}  // namespace qz::test
