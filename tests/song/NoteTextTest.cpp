#include <gtest/gtest.h>

#include "song/NoteText.h"
#include "song/Numbers.h"
#include "views/SongDocument.h"

namespace qz::song {
namespace {

struct LabelCase {
  const char* text;
  const char* label;
  int velocity;
};

// In "4F3699" the note is 36 hex, 54: 54 / 12 gives octave 4, and the remainder 6 is F#. Note 120
// would be octave 10 but shows only the 0, so it shares its label with note 0.
TEST(NoteText, LabelsTakeTheNoteFromBeforeTheStatus) {
  const LabelCase cases[] = {
      {"4F3699", "F#4", 79},    // velocity 4F, note 36 (54), drum channel
      {"7F3C90", "C  5", 127},  // loudest middle C
      {"93C90", "C  5", 9},     // five characters: one velocity digit
      {"407890", "C  0", 64},   // note 120 shows octave digit 0
      {"407790", "B  9", 64},   // note 119
      {"400090", "C  0", 64},
  };
  for (const auto& c : cases) {
    NoteEntry e = NoteEntry::fromText(c.text);
    ASSERT_TRUE(e.isNote()) << c.text;
    EXPECT_EQ(noteLabel(e.noteNumber()), c.label) << c.text;
    EXPECT_EQ(e.velocity(), c.velocity) << c.text;
    EXPECT_EQ(e.text(), c.text) << "round trip";
  }
}

TEST(NoteText, StopEmptyAndGarbage) {
  EXPECT_TRUE(NoteEntry::fromText("stop").isStop());
  EXPECT_EQ(NoteEntry::fromText("stop").text(), "stop");
  EXPECT_TRUE(NoteEntry::fromText("").isEmpty());
  // A velocity that is not hexadecimal, or a text too short to hold a note, reads as an empty
  // cell.
  EXPECT_TRUE(NoteEntry::fromText("zz3C90").isEmpty());
  EXPECT_TRUE(NoteEntry::fromText("90").isEmpty());
  // The arguments run status, note, velocity, the reverse of the text.
  EXPECT_EQ(NoteEntry::note(0x99, 0x24, 0x5E).text(), "5E2499");
}

// The velocity loses its leading zeros, the note and the status never do.
TEST(NoteText, Velocity0IsOneDigitBeforeTheNoteAndStatus) {
  EXPECT_EQ(NoteEntry::note(0x90, 12, 0).text(), "00C90");
  EXPECT_EQ(NoteEntry::note(0x90, 0, 0).text(), "00090");
  EXPECT_EQ(NoteEntry::note(0x9F, 0x3C, 0).text(), "03C9F");
  EXPECT_EQ(NoteEntry::note(0x90, 12, 1).text(), "10C90");
}

TEST(NoteText, VelocityColourRunsFromBlueOverGreenToRed) {
  EXPECT_EQ(views::velocityColor(0), toolkit::rgb(0, 2, 255));
  EXPECT_EQ(views::velocityColor(64), toolkit::rgb(128, 254, 128));
  EXPECT_EQ(views::velocityColor(127), toolkit::rgb(254, 2, 2));
  EXPECT_EQ(views::velocityColor(79), toolkit::rgb(158, 194, 98));
}

// Leading blanks are skipped and reading stops at the first character that does not fit. Without
// any number the result is 0.
TEST(Numbers, LeadingNumericPartDecimalOrHex) {
  struct {
    const char* text;
    double value;
  } cases[] = {{"120", 120}, {"  42abc", 42}, {"2.5", 2.5}, {"&h1F", 31}, {"&HfF", 255},
               {"abc", 0},   {"", 0},         {"-3", -3},   {".5", 0.5},  {"1e2", 100}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(numericValue(c.text), c.value) << c.text;
}

// A half goes to the even side: 63.5 and 64.5 both give 64, where std::round would make the second
// 65.
TEST(Numbers, RoundingGoesToTheEvenNeighbour) {
  EXPECT_EQ(roundHalfEven(0.5), 0);
  EXPECT_EQ(roundHalfEven(1.5), 2);
  EXPECT_EQ(roundHalfEven(63.5), 64);
  EXPECT_EQ(roundHalfEven(64.5), 64);
  EXPECT_EQ(roundHalfEven(120.7), 121);
}

}  // namespace
}  // namespace qz::song
