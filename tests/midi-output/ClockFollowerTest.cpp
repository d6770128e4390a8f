// Following MIDI clock: incoming clock, Start, Continue, Song Position
// Pointer and Stop, with their times, against the lines played; the bad
// input that must never make playback jump; then the real tracker armed by
// its play button and played by the memory device's input.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "PlaybackFixture.h"
#include "playback/ClockFollower.h"

namespace qz::playback {
std::ostream& operator<<(std::ostream& os, const ClockFollower::Action& a) {
  const char* kinds[] = {"begin", "line", "end"};
  os << kinds[a.kind] << "@" << a.time;
  if (a.kind == ClockFollower::Action::Begin) os << " line " << a.line;
  return os;
}
}  // namespace qz::playback

namespace qz::test {
namespace {

using playback::ClockFollower;
using Action = ClockFollower::Action;

struct Incoming {
  std::uint32_t time;
  std::uint32_t message;
};

constexpr std::uint32_t kClock = 0xF8, kStartByte = 0xFA, kContinue = 0xFB, kStopByte = 0xFC;
constexpr std::uint32_t position(std::uint32_t sixteenths) {
  return 0xF2 | (sixteenths & 0x7F) << 8 | (sixteenths >> 7) << 16;
}

// `count` clocks from `from` at a steady tempo.
std::vector<Incoming> clocks(std::uint32_t from, int count, double bpm) {
  std::vector<Incoming> out;
  for (int k = 0; k < count; ++k)
    out.push_back({from + static_cast<std::uint32_t>(std::lround(k * 60000.0 / (bpm * 24))), kClock});
  return out;
}
template <typename T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every message at its time, the loop's passes on each millisecond between,
// up to `until`.
std::vector<Action> follow(ClockFollower& follower, const std::vector<Incoming>& in, std::uint32_t until,
                           ClockFollower::Song song = {4, 64}) {
  std::vector<Action> out;
  auto take = [&](const std::vector<Action>& a) { out.insert(out.end(), a.begin(), a.end()); };
  std::size_t next = 0;
  for (std::uint32_t now = 0; now <= until; ++now) {
    while (next < in.size() && in[next].time == now)
      take(follower.received(midi::ShortMessage::fromPacked(in[next++].message), now, song));
    take(follower.pass(now));
  }
  return out;
}

std::vector<Action> linesAt(int firstLine, const std::vector<std::uint32_t>& times) {
  std::vector<Action> out;
  for (std::size_t i = 0; i < times.size(); ++i)
    out.push_back(i == 0 ? Action{Action::Begin, times[i], firstLine} : Action{Action::Line, times[i]});
  return out;
}

struct FollowCase {
  const char* name;
  std::vector<Incoming> in;
  std::uint32_t until;
  ClockFollower::Song song;  // 4 lines per beat and 64 lines unless given
  std::vector<Action> expected;
  std::uint64_t ignored;
};

std::ostream& operator<<(std::ostream& os, const FollowCase& c) { return os << c.name; }

class Following : public ::testing::TestWithParam<FollowCase> {};

TEST_P(Following, LinesPlayed) {
  const FollowCase& c = GetParam();
  ClockFollower follower;
  EXPECT_EQ(follow(follower, c.in, c.until, c.song), c.expected);
  EXPECT_EQ(follower.ignoredCount(), c.ignored);
}

// At 120 BPM a clock comes every 20.83 ms: the lines of 4 lines per beat
// every sixth clock, 125 ms apart.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Following,
    ::testing::Values(
        FollowCase{"start: line 1 with the first clock, each line with its clock",
                   std::vector<Incoming>{{5, kStartByte}} + clocks(10, 19, 120),
                   400,
                   {4, 64},
                   linesAt(1, {10, 135, 260, 385}),
                   0},
        FollowCase{"continue at a position: sixteenth 8 is line 9",
                   std::vector<Incoming>{{1, position(8)}, {2, kContinue}} + clocks(10, 7, 120),
                   200,
                   {4, 64},
                   linesAt(9, {10, 135}),
                   0},
        FollowCase{"a position between lines: the next line, on its clock",
                   std::vector<Incoming>{{1, position(1)}, {2, kContinue}} + clocks(10, 4, 120),
                   100,
                   {3, 64},
                   linesAt(2, {52}),
                   0},  // clocks 6, 7, then 8: line 2 at 3 lines per beat
        FollowCase{"a position past the song's end: its last line",
                   std::vector<Incoming>{{1, position(900)}, {2, kContinue}} + clocks(10, 7, 120),
                   200,
                   {4, 16},
                   linesAt(16, {10, 135}),
                   0},  // the player ends after the last
        FollowCase{"stop: the run ends at once",
                   std::vector<Incoming>{{5, kStartByte}} + clocks(10, 8, 120) +
                       std::vector<Incoming>{{170, kStopByte}} + clocks(180, 12, 120),
                   600,
                   {4, 64},
                   linesAt(1, {10, 135}) + std::vector<Action>{{Action::End, 170}},
                   0},
        FollowCase{"a clock that dies: the run ends 500 ms after the last",
                   std::vector<Incoming>{{5, kStartByte}} + clocks(10, 13, 120),
                   1000,
                   {4, 64},
                   linesAt(1, {10, 135, 260}) + std::vector<Action>{{Action::End, 760}},
                   0},
        FollowCase{"clocks without Start play nothing", clocks(10, 48, 120), 1200, {4, 64}, {}, 0},
        FollowCase{"continue without a position: on from where the run stopped",
                   std::vector<Incoming>{{5, kStartByte}} + clocks(10, 9, 120) +
                       std::vector<Incoming>{{200, kStopByte}, {300, kContinue}} + clocks(310, 4, 120),
                   400,
                   {4, 64},
                   linesAt(1, {10, 135}) + std::vector<Action>{{Action::End, 200}, {Action::Begin, 373, 3}},
                   0},
        FollowCase{"a burst of clocks in one millisecond is one clock",
                   std::vector<Incoming>{{5, kStartByte}} + clocks(10, 4, 120) +
                       std::vector<Incoming>(9, Incoming{73, kClock}) + clocks(83, 6, 120),
                   300,
                   {4, 64},
                   linesAt(1, {10, 125}),
                   9},
        FollowCase{"a clock held up and the next close behind it both count",
                   std::vector<Incoming>{{5, kStartByte}} + clocks(10, 4, 120) +
                       std::vector<Incoming>{{110, kClock}, {111, kClock}} + clocks(135, 6, 120),
                   300,
                   {4, 64},
                   linesAt(1, {10, 135}),
                   0},
        FollowCase{"Start, Continue and a position while running are left out",
                   std::vector<Incoming>{{5, kStartByte}} + clocks(10, 3, 120) +
                       std::vector<Incoming>{{60, kStartByte}, {61, position(40)}, {62, kContinue}} +
                       clocks(63, 4, 120),
                   200,
                   {4, 64},
                   linesAt(1, {10, 126}),
                   3},
        FollowCase{"clocks slower than 10 BPM are no tempo: the run ends",
                   std::vector<Incoming>{{5, kStartByte}, {10, kClock}, {300, kClock}, {600, kClock}},
                   1200,
                   {4, 64},
                   linesAt(1, {10}) + std::vector<Action>{{Action::End, 510}},
                   1},
        FollowCase{"5 lines per beat: the lines between clocks by the measured interval",
                   std::vector<Incoming>{{5, kStartByte}} + clocks(10, 25, 120),
                   520,
                   {5, 64},
                   // line 2 at clock 4.8: 10 + 4.8 x 20.83 ms, the interval
                   // measured so far; within a millisecond of the ideal after
                   linesAt(1, {10, 110, 211, 310, 410, 510}),
                   0}),
    [](const auto& info) {
      std::string name;
      for (const char* p = info.param.name; *p && *p != ':'; ++p) name += std::isalnum(*p) ? *p : '_';
      return name;
    });

TEST(FollowingARamp, EveryLineWithItsClockFrom90To150Bpm) {
  // Eight beats with the tempo rising steadily; a line every sixth clock.
  std::vector<Incoming> in{{0, kStartByte}};
  double t = 10;
  for (int k = 0; k < 8 * 24; ++k) {
    in.push_back({static_cast<std::uint32_t>(std::lround(t)), kClock});
    const double bpm = 90 + 60.0 * k / (8 * 24);
    t += 60000.0 / (bpm * 24);
  }
  ClockFollower follower;
  const std::vector<Action> actions = follow(follower, in, in.back().time + 1);
  ASSERT_EQ(actions.size(), 8u * 4);
  for (std::size_t i = 0; i < actions.size(); ++i)
    EXPECT_EQ(actions[i].time, in[1 + 6 * i].time) << "line " << i + 1;
  ASSERT_TRUE(follower.measuredTempo().has_value());
  EXPECT_NEAR(*follower.measuredTempo(), 146, 2.5) << "over the last beat";
  EXPECT_EQ(follower.ignoredCount(), 0u);
}

TEST(FollowingARamp, LinesBetweenClocksNeverAfterTheNextClock) {
  // A sudden doubling of the tempo: a line placed by the slower interval
  // goes out with the next clock at the latest.
  std::vector<Incoming> in = std::vector<Incoming>{{0, kStartByte}} + clocks(10, 24, 120);
  for (int k = 1; k <= 12; ++k) in.push_back({in.back().time + 10, kClock});
  ClockFollower follower;
  const std::vector<Action> actions = follow(follower, in, in.back().time + 1, {5, 64});
  std::size_t clock = 1;
  for (const Action& a : actions) {
    while (clock + 1 < in.size() && in[clock + 1].time <= a.time) ++clock;
    ASSERT_LT(clock + 1, in.size() + 1);
    if (clock + 1 < in.size()) {
      EXPECT_LE(a.time, in[clock + 1].time) << a;
    }
  }
  EXPECT_EQ(actions.size(), 8u);  // lines 1 to 8 begin within clocks 0 to 35 at 5 lines per beat
}

// ---- the real tracker

class FollowClock : public Playback {
 protected:
  void SetUp() override {
    Playback::SetUp();
    ASSERT_TRUE(f.choose("Follow MIDI clock"));
    note(1, 1, 1, 0x24, 0x40);
    note(1, 1, 2, 0x26, 0x40);
  }
  void inject(std::uint32_t message) { ASSERT_TRUE(f.midi->injectFromThread(0, message)); }
  // Clocks every `interval` ms, the loop running in between.
  void clocksFor(int count, std::uint32_t interval) {
    for (int k = 0; k < count; ++k) {
      inject(kClock);
      f.ui.pump();
      runUntil(f.midi->now() + interval);
    }
  }
  std::vector<Timed> notes() const {
    std::vector<Timed> out;
    for (const Timed& t : shortsSince())
      if ((t.message & 0xF0) == 0x90 && (t.message >> 16) != 0) out.push_back(t);
    return out;
  }
};

TEST_F(FollowClock, ThePlayButtonArmsAndStartPlaysFromLineOne) {
  f.grid().setCursor(5, 1);
  f.main().playButton.userPress();
  EXPECT_TRUE(f.tracker->transport().armed());
  EXPECT_FALSE(playing());
  EXPECT_EQ(picture(f.main().playButton), "stop1.bmp");
  runUntil(kStart + 300);
  EXPECT_TRUE(shortsSince().empty()) << "armed: nothing plays before the device starts";
  inject(kStartByte);
  clocksFor(13, 20);  // 125 BPM
  EXPECT_TRUE(playing());
  EXPECT_EQ(notes(), (std::vector<Timed>{{300, 0x402499}, {420, 0x402699}}));
  inject(kStopByte);
  f.ui.pump();
  EXPECT_FALSE(playing());
  EXPECT_TRUE(f.tracker->transport().armed()) << "armed for the next Start";
  const std::vector<std::uint32_t> sent = f.midi->shortMessages();
  EXPECT_NE(std::find(sent.begin(), sent.end(), 0x2699u), sent.end())
      << "the stop sequence releases the note";
}

TEST_F(FollowClock, TheTempoBoxShowsTheLeadingTempoAndTheSongKeepsItsOwn) {
  f.main().playButton.userPress();
  inject(kStartByte);
  clocksFor(30, 20);  // 125 BPM
  EXPECT_EQ(f.main().settings.tempo.box.text(), "125");
  EXPECT_EQ(f.song().model.tempoText(), "120");
  inject(kStopByte);
  f.ui.pump();
  EXPECT_EQ(f.main().settings.tempo.box.text(), "120");
  EXPECT_EQ(f.song().model.tempoText(), "120");
}

TEST_F(FollowClock, AClockThatDiesStopsPlaybackWithTheStopSequence) {
  f.main().playButton.userPress();
  inject(kStartByte);
  clocksFor(8, 20);
  ASSERT_TRUE(playing());
  const std::uint32_t lastClock = f.midi->now() - 20;
  runUntil(lastClock + 499);
  EXPECT_TRUE(playing());
  runUntil(lastClock + 500);
  EXPECT_FALSE(playing());
  const std::vector<std::uint32_t> sent = f.midi->shortMessages();
  EXPECT_NE(std::find(sent.begin(), sent.end(), 0x2699u), sent.end());
}

TEST_F(FollowClock, UnarmedTheDevicesStartPlaysNothingAndNotesStillSound) {
  inject(kStartByte);
  clocksFor(13, 20);
  EXPECT_FALSE(playing());
  EXPECT_TRUE(notes().empty());
  inject(0x00403C90);  // a key on the keyboard, between the clocks
  f.ui.pump();
  EXPECT_EQ(notes().size(), 1u) << "heard at once";
  EXPECT_EQ(f.tracker->inputPort().droppedCount(), 0u);
}

TEST_F(FollowClock, PressingThePlayButtonAgainDisarmsAndStops) {
  f.main().playButton.userPress();
  inject(kStartByte);
  clocksFor(3, 20);
  ASSERT_TRUE(playing());
  f.main().playButton.userPress();
  EXPECT_FALSE(playing());
  EXPECT_FALSE(f.tracker->transport().armed());
  EXPECT_EQ(picture(f.main().playButton), "play1.bmp");
  clocksFor(12, 20);
  EXPECT_EQ(notes().size(), 1u) << "the device's run is not joined again";
}

}  // namespace
}  // namespace qz::test
