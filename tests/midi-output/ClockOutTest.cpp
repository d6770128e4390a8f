// "Send MIDI clock" on the virtual clock: the timing clocks on the line grid
// with Start, Song Position Pointer and Continue, at lines per beat that
// divide 24 and that do not, at a loop's wrap, across a tempo change, at the
// stop and through a realtime recording's count-in.
#include <gtest/gtest.h>

#include "PlaybackFixture.h"

namespace qz::test {
namespace {

constexpr std::uint32_t kClock = 0xF8, kStartByte = 0xFA, kContinue = 0xFB, kStopByte = 0xFC;
constexpr std::uint32_t songPosition(std::uint32_t sixteenths) {
  return 0xF2 | (sixteenths & 0x7F) << 8 | (sixteenths >> 7) << 16;
}
// The drum note the tests put on a line, to show where the line goes out.
constexpr std::uint32_t kKick = 0x402499;

class ClockOut : public Playback {
 protected:
  void SetUp() override {
    Playback::SetUp();
    ASSERT_TRUE(f.choose("Send MIDI clock"));
  }
  void playFrom(int line, const char* linesPerBeat = "4") {
    f.main().settings.linesPerBeat.setText(linesPerBeat);
    f.grid().setCursor(line, 1);
    f.main().playButton.userPress();
  }
  void kickOn(int line) { note(1, 1, line, 0x24, 0x40); }
  // The clock's messages and the kick, from the start of the test.
  std::vector<Timed> clockAndKicks(std::uint32_t until = 100000) const {
    std::vector<Timed> out;
    for (const Timed& t : shortsSince())
      if (t.time <= until && ((t.message & 0xFF) >= 0xF0 || t.message == kKick)) out.push_back(t);
    return out;
  }
  std::vector<std::uint32_t> clockTimes() const {
    std::vector<std::uint32_t> times;
    for (const Timed& t : shortsSince())
      if (t.message == kClock) times.push_back(t.time);
    return times;
  }
};

struct StartCase {
  const char* linesPerBeat;
  int line;
  std::vector<Timed> expected;  // the first messages of the clock, and the kick on the start line
};

std::ostream& operator<<(std::ostream& os, const StartCase& c) {
  return os << c.linesPerBeat << " lines per beat, line " << c.line;
}

class ClockStart : public ClockOut, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ClockStart, StartsTheReceiverOnTheBeatOfTheStartLine) {
  const StartCase& c = GetParam();
  kickOn(c.line);
  playFrom(c.line, c.linesPerBeat);
  runUntil(kStart + 300);
  std::vector<Timed> sent = clockAndKicks();
  sent.resize(std::min(sent.size(), c.expected.size()));
  EXPECT_EQ(sent, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    LinesPerBeat, ClockStart,
    ::testing::Values(
        // Line 1 at 120 BPM: Start and the first clock with the line, before
        // its notes; 500 ms beats, a clock every 20.83 ms.
        StartCase{"4",
                  1,
                  {{125, kStartByte},
                   {125, kClock},
                   {125, kKick},
                   {146, kClock},
                   {167, kClock},
                   {188, kClock},
                   {208, kClock},
                   {229, kClock},
                   {250, kClock}}},
        // Line 3 is sixteenth 2: the position, Continue, and the clock with the line.
        StartCase{
            "4", 3, {{125, songPosition(2)}, {125, kContinue}, {125, kClock}, {125, kKick}, {146, kClock}}},
        // At 3 lines per beat line 2 is clock 8, two clocks past sixteenth 1:
        // those two go out before the line, 20.875 ms apart.
        StartCase{"3",
                  2,
                  {{125, songPosition(1)},
                   {125, kContinue},
                   {125, kClock},
                   {146, kClock},
                   {167, kClock},
                   {167, kKick},
                   {188, kClock}}},
        // At 5 lines per beat line 2 is clock 4.8: the clocks keep to their own
        // even spacing between the lines.
        StartCase{"5",
                  2,
                  {{0, songPosition(0)},
                   {0, kContinue},
                   {0, kClock},
                   {21, kClock},
                   {42, kClock},
                   {63, kClock},
                   {83, kClock},
                   {100, kKick},
                   {104, kClock}}},
        // At 8 lines per beat (62 ms lines, 496 ms beats) line 2 is clock 3.
        StartCase{"8",
                  2,
                  {{0, songPosition(0)},
                   {0, kContinue},
                   {0, kClock},
                   {21, kClock},
                   {41, kClock},
                   {62, kClock},
                   {62, kKick},
                   {83, kClock}}},
        // At 7 lines per beat line 6 is 5.14 clocks past sixteenth 2, longer
        // than a line: the line waits for the clocks (20.71 ms apart), 106 ms
        // instead of 71.
        StartCase{"7",
                  6,
                  {{0, songPosition(2)},
                   {0, kContinue},
                   {0, kClock},
                   {20, kClock},
                   {41, kClock},
                   {62, kClock},
                   {82, kClock},
                   {103, kClock},
                   {106, kKick},
                   {124, kClock}}}));

class ClockBeats : public ClockOut, public ::testing::WithParamInterface<const char*> {};

TEST_P(ClockBeats, TwentyFourClocksABeatEachBeatsFirstWithItsLine) {
  {
    const char* linesPerBeat = GetParam();
    const int perBeat = std::atoi(linesPerBeat);
    for (int line = 1; line <= 16; line += perBeat) kickOn(line);
    playFrom(1, linesPerBeat);
    runUntil(kStart + 1500);
    const std::vector<std::uint32_t> clocks = clockTimes();
    std::vector<std::uint32_t> kicks;
    for (const Timed& t : shortsSince())
      if (t.message == kKick) kicks.push_back(t.time);
    ASSERT_GE(clocks.size(), 24u * 2);
    for (std::size_t beat = 0; beat < kicks.size() && 24 * beat < clocks.size(); ++beat)
      EXPECT_EQ(clocks[24 * beat], kicks[beat]) << "beat " << beat;
    // Evenly spaced: every interval within a millisecond of a 24th of the beat.
    const double interval = (kicks[1] - kicks[0]) / 24.0;
    for (std::size_t i = 1; i < clocks.size(); ++i)
      EXPECT_NEAR(clocks[i] - clocks[i - 1], interval, 1.0) << "clock " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(LinesPerBeat, ClockBeats, ::testing::Values("3", "4", "5", "8"));

TEST_F(ClockOut, ALoopsWrapMovesTheReceiverBackInStep) {
  // Lines 2 and 3 at 3 lines per beat (167 ms lines): line 2 is two clocks
  // past sixteenth 1, so the receiver is moved back two clocks before the
  // wrap's line.
  kickOn(2);
  f.main().settings.linesPerBeat.setText("3");
  f.grid().userMouseDown(2, 1);
  f.grid().userDragTo(3, 1);
  f.grid().userMouseUp(toolkit::Grid::kLeftButton, 0, 0);
  f.main().settings.loopSelection.userClick();
  f.main().playButton.userPress();
  runUntil(kStart + 700);
  const std::vector<Timed> expected = {
      {125, songPosition(1)}, {125, kContinue},       {125, kClock},    {146, kClock}, {167, kClock},
      {167, kKick},           {188, kClock},          {209, kClock},    {230, kClock}, {251, kClock},
      {271, kClock},          {292, kClock},          {313, kClock},    {334, kClock},  // line 3
      {355, kClock},          {376, kClock},          {397, kClock},    {418, kClock}, {438, kClock},
      {459, kStopByte},       {459, songPosition(1)}, {459, kContinue}, {459, kClock}, {480, kClock},
      {501, kClock},          {501, kKick},  // line 2 again
      {522, kClock}};
  std::vector<Timed> sent = clockAndKicks(522);
  EXPECT_EQ(sent, expected);
}

TEST_F(ClockOut, WrappingToLineOneIsStopPositionZeroAndContinue) {
  f.grid().userMouseDown(1, 1);
  f.grid().userDragTo(2, 1);
  f.grid().userMouseUp(toolkit::Grid::kLeftButton, 0, 0);
  f.main().settings.loopSelection.userClick();
  f.main().playButton.userPress();
  runUntil(kStart + 400);
  std::vector<Timed> atWrap;
  for (const Timed& t : clockAndKicks())
    if (t.time == 375) atWrap.push_back(t);
  EXPECT_EQ(atWrap,
            (std::vector<Timed>{{375, kStopByte}, {375, songPosition(0)}, {375, kContinue}, {375, kClock}}));
  EXPECT_EQ(clockTimes().size(), 12u + 1 + 1) << "the wrap's line 1 keeps its one clock";
}

TEST_F(ClockOut, ATempoChangeMovesTheClocksFromTheNextOne) {
  playFrom(1);
  runUntil(kStart + 299);
  f.main().settings.tempo.setText("150");  // 100 ms lines from line 2's due time on
  runUntil(kStart + 420);
  std::vector<std::uint32_t> clocks = clockTimes();
  const std::vector<std::uint32_t> expected = {125, 146, 167, 188, 208, 229, 250, 271, 292,  // 120 BPM
                                               300, 317, 333, 350, 367, 383, 400, 417};      // 150 BPM
  EXPECT_EQ(clocks, expected);
}

TEST_F(ClockOut, StopGoesFirstInTheStopSequence) {
  kickOn(1);
  playFrom(1);
  runUntil(kStart + 200);
  f.midi->clearRecords();
  f.main().playButton.userPress();
  std::vector<std::uint32_t> sent = f.midi->shortMessages();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), kStopByte);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), kStopByte), 1);
  EXPECT_NE(std::find(sent.begin(), sent.end(), 0x2499u), sent.end()) << "the kick is released";
  runUntil(kStart + 600);
  EXPECT_TRUE(clockTimes().empty()) << "no clock after the stop";
}

TEST_F(ClockOut, TheSongsEndStopsTheReceiver) {
  f.main().settings.length.box.setText("2");
  f.main().settings.length.check();
  playFrom(1);
  runUntil(kStart + 400);
  EXPECT_FALSE(playing());
  std::vector<Timed> sent = clockAndKicks();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), (Timed{250, kStopByte}));
}

TEST_F(ClockOut, SwitchedOffNothingChanges) {
  ASSERT_TRUE(f.choose("Send MIDI clock"));  // back off
  EXPECT_FALSE(f.main().menus.sendClock->checked());
  kickOn(3);
  playFrom(3, "7");
  runUntil(kStart + 400);
  for (const Timed& t : shortsSince()) EXPECT_LT(t.message & 0xFF, 0xF0u) << t;
  EXPECT_EQ(shortsSince().front().time, 71u) << "the first line one period after the start";
}

}  // namespace
}  // namespace qz::test
