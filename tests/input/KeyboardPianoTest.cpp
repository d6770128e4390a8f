// The PC keyboard piano: which key plays which note on the three keyboard
// layouts, the octave keys, and what a held key, a released key and the
// special keys put on the note input queue.
#include <gtest/gtest.h>

#include <vector>

#include "input/KeyboardPiano.h"
#include "midi/InputPort.h"
#include "midi/memory/MemoryMidiSystem.h"

namespace qz::input {
namespace {

constexpr std::uint32_t kFrench = 0x040C040C;
constexpr std::uint32_t kGerman = 0x04070407;
constexpr std::uint32_t kEnglish = 0x04090409;

constexpr int kComma = 0xBC, kPeriod = 0xBE;
constexpr int kF2 = 0x71, kF4 = 0x73, kF5 = 0x74, kF7 = 0x76;

TEST(KeyboardLayout, TheFirstDigitOfTheHandleChoosesTheLayout) {
  EXPECT_EQ(layoutOfHandle(kFrench), KeyboardLayout::Azerty);   // 6332
  EXPECT_EQ(layoutOfHandle(kGerman), KeyboardLayout::Qwertz);   // 8647
  EXPECT_EQ(layoutOfHandle(kEnglish), KeyboardLayout::Qwerty);  // 9721
  // A negative handle keeps its sign in the remainder: -8887, digit 8.
  EXPECT_EQ(layoutOfHandle(0xF0010409), KeyboardLayout::Qwertz);
  // Only the digit counts, not the language: 0x040C alone is 1036.
  EXPECT_EQ(layoutOfHandle(0x0000040C), KeyboardLayout::Qwerty);
  EXPECT_EQ(layoutOfHandle(0), KeyboardLayout::Qwerty);
}

// The input port the piano feeds, here without a device: notes come only
// from the keys.
struct NoteInputs {
  midi::MemoryMidiSystem midi;
  midi::InputPort port{midi};
};

// Drains the queue as the loop would.
std::vector<std::uint32_t> taken(NoteInputs& q) {
  std::vector<std::uint32_t> out;
  while (auto received = q.port.take()) out.push_back(received->message.packed());
  return out;
}

std::uint32_t noteOn(int note, int velocity) {
  return 0x90u | static_cast<std::uint32_t>(note) << 8 | static_cast<std::uint32_t>(velocity) << 16;
}

// The note a key plays on a layout, or -1 for none: pressed and released.
int notePlayed(std::uint32_t layout, int key) {
  NoteInputs q;
  KeyboardPiano piano(q.port, {});
  piano.detectKeyboardLayout(layout);
  piano.pressKey(key);
  std::vector<std::uint32_t> down = taken(q);
  piano.releaseKey(key);
  std::vector<std::uint32_t> up = taken(q);
  if (down.empty()) {
    EXPECT_TRUE(up.empty()) << std::hex << key;
    return -1;
  }
  const int note = static_cast<int>((down[1] >> 8) & 0x7F);
  // The velocity-0 note-on first (it silences the note if it still
  // sounds), then velocity 126; the release is one velocity-0 note-on.
  EXPECT_EQ(down, (std::vector<std::uint32_t>{noteOn(note, 0), noteOn(note, 126)})) << std::hex << key;
  EXPECT_EQ(up, std::vector<std::uint32_t>{noteOn(note, 0)}) << std::hex << key;
  return note;
}

// The key map, row by row, with the key of each layout. 0: the row is not
// reachable there, because an earlier row takes the same key.
struct MapRow {
  int base;
  int azerty, qwertz, qwerty;
};
const MapRow kMap[] = {
    {48, 'A', 'Q', 'Q'},           {49, '2', '2', '2'},
    {50, 'Z', 'W', 'W'},           {51, '3', '3', '3'},
    {52, 'E', 'E', 'E'},           {53, 'R', 'R', 'R'},
    {54, '5', '5', '5'},           {55, 'T', 'T', 'T'},
    {56, '6', '6', '6'},           {57, 'Y', 'Z', 'Y'},
    {58, '7', '7', '7'},           {59, 'U', 'U', 'U'},
    {60, 'I', 'I', 'I'},           {61, '9', '9', '9'},
    {62, 'O', 'O', 'O'},           {63, '0', '0', '0'},
    {64, 'P', 'P', 'P'},           {65, 0xDD, 0xDD, 0xDD},
    {66, 0xBB, 0xBB, 0xBB},        {67, 0xBA, 0xBA, 0xBA},
    {36, 'W', 'Y', 'Z'},           {37, 'S', 'S', 'S'},
    {38, 'X', 'X', 'X'},           {39, 'D', 'D', 'D'},
    {40, 'C', 'C', 'C'},           {41, 'V', 'V', 'V'},
    {42, 'G', 'G', 'G'},           {43, 'B', 'B', 'B'},
    {44, 'H', 'H', 'H'},           {45, 'N', 'N', 'N'},
    {46, 'J', 'J', 'J'},           {47, kComma, 'M', 'M'},
    {48, kPeriod, kComma, kComma}, {49, 'L', 'L', 'L'},
    {50, 0xBF, 0xBF, 0xBF},        {51, 'M', 0, 0},  // M is the seventh bottom key on the other two
    {52, 0xDF, 0xDF, 0xDF},
};

TEST(KeyboardPiano, EveryRowOfTheKeyMapOnEachLayout) {
  ASSERT_EQ(std::size(kMap), static_cast<std::size_t>(kPianoKeyCount));
  for (const MapRow& row : kMap) {
    if (row.azerty) {
      EXPECT_EQ(notePlayed(kFrench, row.azerty), row.base) << "AZERTY " << std::hex << row.azerty;
    }
    if (row.qwertz) {
      EXPECT_EQ(notePlayed(kGerman, row.qwertz), row.base) << "QWERTZ " << std::hex << row.qwertz;
    }
    if (row.qwerty) {
      EXPECT_EQ(notePlayed(kEnglish, row.qwerty), row.base) << "QWERTY " << std::hex << row.qwerty;
    }
  }
}

TEST(KeyboardPiano, KeysOutsideTheMapPlayNothing) {
  EXPECT_EQ(notePlayed(kEnglish, kPeriod), -1);  // the period key is French only
  EXPECT_EQ(notePlayed(kEnglish, 'A'), -1);
  EXPECT_EQ(notePlayed(kFrench, 'Q'), -1);
  EXPECT_EQ(notePlayed(kGerman, 'F'), -1);
  // Before the layout is known its six keys play nothing; the others do.
  NoteInputs q;
  KeyboardPiano piano(q.port, {});
  piano.pressKey('Q');
  EXPECT_TRUE(taken(q).empty());
  piano.pressKey('E');
  EXPECT_EQ(taken(q).size(), 2u);
}

class Piano : public ::testing::Test {
 protected:
  void SetUp() override { piano.detectKeyboardLayout(kEnglish); }
  // Presses and releases each key in turn.
  void tap(std::initializer_list<int> keys) {
    for (int k : keys) {
      piano.pressKey(k);
      piano.releaseKey(k);
    }
  }
  int lastNote() {
    std::vector<std::uint32_t> m = taken(q);
    return m.empty() ? -1 : static_cast<int>((m[m.size() - 2] >> 8) & 0x7F);
  }

  NoteInputs q;
  int spaces = 0, deletes = 0, stops = 0;
  KeyboardPiano piano{q.port, {[this] { ++spaces; }, [this] { ++deletes; }, [this] { ++stops; }}};
};

TEST_F(Piano, OctaveKeysShiftEveryNote) {
  tap({kF2});
  EXPECT_EQ(piano.octave(), -24);
  piano.pressKey('Z');  // bottom-row first: base 36
  EXPECT_EQ(lastNote(), 12);
  piano.releaseKey('Z');
  tap({kF7});
  piano.pressKey(0xBA);  // base 67
  EXPECT_EQ(lastNote(), 103);
  piano.releaseKey(0xBA);
  EXPECT_EQ(taken(q), std::vector<std::uint32_t>{noteOn(103, 0)});
  tap({kF4});
  EXPECT_EQ(piano.octave(), 0);
  EXPECT_TRUE(taken(q).empty()) << "octave keys queue nothing, up or down";
}

TEST_F(Piano, AHeldKeyIsQueuedOnceAndAgainAfterItsRelease) {
  piano.pressKey('Q');
  piano.pressKey('Q');  // auto-repeat
  piano.pressKey('Q');
  EXPECT_EQ(taken(q), (std::vector<std::uint32_t>{noteOn(48, 0), noteOn(48, 126)}));
  piano.releaseKey('Q');
  piano.pressKey('Q');
  EXPECT_EQ(taken(q), (std::vector<std::uint32_t>{noteOn(48, 0), noteOn(48, 0), noteOn(48, 126)}));
}

TEST_F(Piano, AnotherKeyBetweenRepeatsPlaysTheHeldNoteAgain) {
  // Only the last key held is remembered: a second key pressed while the
  // first is held makes the first key's repeat a new press.
  piano.pressKey('Q');
  piano.pressKey('W');
  piano.pressKey('Q');
  std::vector<std::uint32_t> m = taken(q);
  ASSERT_EQ(m.size(), 6u);
  EXPECT_EQ(m[5], noteOn(48, 126));
}

TEST_F(Piano, AReleaseAfterAnOctaveChangeGoesToTheNewOctave) {
  piano.pressKey('Q');  // 48
  piano.pressKey(kF5);  // while Q is held
  piano.releaseKey(kF5);
  taken(q);
  piano.releaseKey('Q');
  EXPECT_EQ(taken(q), std::vector<std::uint32_t>{noteOn(60, 0)}) << "48 keeps sounding";
}

TEST_F(Piano, SpecialKeysActOnEveryRepeat) {
  for (int i = 0; i < 3; ++i) piano.pressKey(kBackspaceKey);
  piano.releaseKey(kBackspaceKey);
  piano.pressKey(kExtraStopKey);
  piano.pressKey(kDeleteKey);
  piano.pressKey(kDeleteKey);
  piano.pressKey(kSpaceKey);
  piano.pressKey(kSpaceKey);
  EXPECT_EQ(stops, 4);
  EXPECT_EQ(deletes, 2);
  EXPECT_EQ(spaces, 2);
  EXPECT_TRUE(taken(q).empty());
  // They are still the last key held, like any key that is not mapped.
  EXPECT_EQ(piano.lastKeyHeld(), kSpaceKey);
  piano.pressKey('F');
  EXPECT_EQ(piano.lastKeyHeld(), 'F');
}

}  // namespace
}  // namespace qz::input
