#include <gtest/gtest.h>

#include "MidiRecords.h"
#include "PlaybackFixture.h"

namespace qz::test {
namespace {

constexpr int kCtrl = 17;

TEST_F(Playback, LinesFollowEveryLinePeriodOnAFixedGrid) {
  activate(1, song::kVolume);
  f.main().playButton.userPress();
  ASSERT_TRUE(playing());
  runUntil(kStart + 124);
  EXPECT_TRUE(f.midi->sentMessages().empty());
  runUntil(kStart + 500);
  // 120 BPM at 4 lines per beat: one Volume message (drum channel 9) per line.
  std::vector<Timed> expected = {{125, 0x7F07B9}, {250, 0x7F07B9}, {375, 0x7F07B9}, {500, 0x7F07B9}};
  EXPECT_EQ(shortsSince(), expected);
  EXPECT_EQ(f.grid().row(), 5);
}

TEST_F(Playback, ALateLoopCatchesUpWithoutMovingTheGrid) {
  activate(1, song::kPan);
  f.main().playButton.userPress();
  f.midi->advance(400);  // the loop was held up past three lines
  f.ui.pump();
  runUntil(kStart + 500);
  std::vector<Timed> expected = {{400, 0x400AB9}, {400, 0x400AB9}, {400, 0x400AB9}, {500, 0x400AB9}};
  EXPECT_EQ(shortsSince(), expected);
}

TEST_F(Playback, NotesSoundUntilTheNextNoteOrStopInTheirColumn) {
  note(1, 1, 1, 0x24, 0x4F);
  f.song().writeStop(1, 1, 4);
  note(1, 2, 2, 0x26, 0x40);
  note(1, 2, 3, 0x28, 0x41);
  f.song().writeStop(1, 3, 2);  // nothing sounds in column 3
  f.main().playButton.userPress();
  runUntil(kStart + 500);
  std::vector<Timed> expected = {
      {125, 0x4F2499},                   // line 1: note on
      {250, 0x402699},                   // line 2: column 2's note; column 3's stop sends nothing
      {375, 0x2699},   {375, 0x412899},  // line 3: the old note's off just before the new note
      {500, 0x2499},                     // line 4: stop in column 1
  };
  EXPECT_EQ(shortsSince(), expected);
}

TEST_F(Playback, StoppingReleasesPendingNotesAndResetsChannels0To14) {
  note(1, 1, 1, 0x24, 0x4F);
  f.main().playButton.userPress();
  runUntil(kStart + 130);
  f.midi->clearRecords();
  f.main().playButton.userPress();
  EXPECT_FALSE(playing());
  std::vector<Sent> expected;
  append(expected, resetOf(0));
  // Track slot 1 (the drum track) holds the pending note-off.
  expected.push_back(shortMsg(0x2499));
  for (int c = 1; c < 15; ++c) append(expected, resetOf(c));
  EXPECT_EQ(sentInOrder(*f.midi), expected);
  // Nothing more is due and the next stop has nothing pending.
  EXPECT_FALSE(f.tracker->transport().nextDue().has_value());
  f.midi->clearRecords();
  f.main().playButton.userPress();
  f.main().playButton.userPress();
  EXPECT_EQ(f.midi->shortMessages().size(), 165u);
}

TEST_F(Playback, AnInactiveTrackIsSilentAndItsNoteSoundsUntilTheStop) {
  f.choose("add instrument track");
  f.grid().setCursor(1, 1);
  note(2, 1, 1, 0x3C, 0x50);
  note(2, 1, 3, 0x3E, 0x50);
  activate(2, song::kVolume);
  f.midi->clearRecords();
  f.main().playButton.userPress();
  runUntil(kStart + 125);
  activate(2, song::kInstrument);  // "no": the whole track falls silent
  EXPECT_EQ(f.main().song.effects.text(1, 4), "no");
  runUntil(kStart + 375);
  std::vector<Timed> expected = {{125, 0x7F07B0}, {125, 0x503C90}};
  EXPECT_EQ(shortsSince(), expected);
  f.midi->clearRecords();
  f.main().playButton.userPress();
  std::vector<std::uint32_t> stop = f.midi->shortMessages();
  // Slot 2's note-off comes after channel 1's reset, before channel 2's.
  ASSERT_EQ(stop.size(), 166u);
  EXPECT_EQ(stop[22], 0x3C90u);
}

TEST_F(Playback, TheLastLineIsPlayedThenCutByTheStopSequence) {
  int last = f.song().length();
  f.grid().setCursor(last, 1);
  note(1, 1, last, 0x24, 0x60);
  f.midi->clearRecords();
  f.main().playButton.userPress();
  EXPECT_EQ(picture(f.main().playButton), "stop1.bmp");
  runUntil(kStart + 125);
  EXPECT_FALSE(playing());
  EXPECT_EQ(picture(f.main().playButton), "play1.bmp");
  std::vector<std::uint32_t> sent = f.midi->shortMessages();
  ASSERT_EQ(sent.size(), 1u + 165u + 1u);
  EXPECT_EQ(sent[0], 0x602499u);
  EXPECT_EQ(sent[12], 0x2499u);  // after channel 0's reset
  EXPECT_EQ(f.grid().row(), last);
  runUntil(kStart + 1000);
  EXPECT_EQ(f.midi->shortMessages().size(), sent.size());
}

TEST_F(Playback, CtrlOnlyStartsAndTheButtonStops) {
  f.grid().userKeyDown(kCtrl);
  EXPECT_TRUE(playing());
  runUntil(kStart + 130);
  f.grid().userKeyDown(kCtrl);
  EXPECT_TRUE(playing());
  EXPECT_EQ(f.grid().row(), 2);
  f.main().playButton.userMouseDown();
  EXPECT_EQ(picture(f.main().playButton), "stop2.bmp");
  f.main().playButton.userMouseUpAndClick();
  EXPECT_FALSE(playing());
  f.main().playButton.userMouseDown();
  EXPECT_EQ(picture(f.main().playButton), "play2.bmp");
}

TEST_F(Playback, StartsAtTheCursorOrAtLineOneWhenPlayingFromTheBeginning) {
  activate(1, song::kVolume);
  for (bool fromBeginning : {false, true}) {
    f.main().settings.playFromBeginning.setChecked(fromBeginning);
    f.grid().setCursor(10, 1);
    f.main().playButton.userPress();
    f.midi->advance(125);
    f.ui.pump();
    EXPECT_EQ(f.grid().row(), fromBeginning ? 2 : 11);
    f.main().playButton.userPress();
  }
}

TEST_F(Playback, PlaybackFollowsTheCursorMovedByHand) {
  note(1, 1, 20, 0x24, 0x4F);
  f.main().playButton.userPress();
  runUntil(kStart + 125);
  f.grid().userClick(20, 1);
  runUntil(kStart + 250);
  EXPECT_EQ(shortsSince(), (std::vector<Timed>{{250, 0x4F2499}}));
}

TEST_F(Playback, ASongShortenedBelowThePlayedLineEndsWithItsNewLastLine) {
  f.grid().setCursor(40, 1);
  note(1, 1, 16, 0x24, 0x4F);
  f.main().playButton.userPress();
  runUntil(kStart + 125);
  ASSERT_TRUE(playing());
  f.main().settings.length.box.setText("16");
  f.main().settings.length.check();
  ASSERT_EQ(f.song().length(), 16);
  f.midi->clearRecords();
  runUntil(kStart + 250);
  EXPECT_FALSE(playing());
  std::vector<std::uint32_t> sent = f.midi->shortMessages();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], 0x4F2499u);  // line 16, then the stop sequence
  EXPECT_EQ(f.grid().row(), 16);
}

TEST_F(Playback, ATempoChangeTakesEffectFromTheNextWait) {
  activate(1, song::kVolume);
  f.main().playButton.userPress();
  runUntil(kStart + 125);
  f.main().settings.tempo.setText("60");  // 250 ms per line from here on
  runUntil(kStart + 874);
  f.main().settings.linesPerBeat.setText("2");  // lines per beat: not until the next start
  runUntil(kStart + 1375);
  std::vector<std::uint32_t> times;
  for (const Timed& t : shortsSince()) times.push_back(t.time);
  EXPECT_EQ(times, (std::vector<std::uint32_t>{125, 375, 625, 875, 1125, 1375}));
}

TEST_F(Playback, FollowTheCursorKeepsThePlayedLineOnTop) {
  f.main().settings.followCursor.setChecked(true);
  f.grid().setCursor(5, 1);
  EXPECT_EQ(f.grid().topRow(), 1);  // not while idle
  f.main().playButton.userPress();
  runUntil(kStart + 250);
  EXPECT_EQ(f.grid().row(), 7);
  EXPECT_EQ(f.grid().topRow(), 7);
}

TEST_F(Playback, EveryActiveLaneGoesOutOnEveryLineInLaneOrder) {
  f.song().model.setLaneValue(1, song::kPitch, 1, 0);
  for (int lane : {song::kPitch, song::kVolume, song::kRelease}) activate(1, lane);
  f.main().playButton.userPress();
  runUntil(kStart + 125);
  std::vector<Timed> expected = {{125, 0x7F07B9}, {125, 0x4048B9}, {125, 0x00E9}};
  EXPECT_EQ(shortsSince(), expected);
}

}  // namespace
}  // namespace qz::test

namespace qz::test {
namespace {

TEST_F(Playback, ADeviceChangeWhilePlayingReleasesNotesAndPlaybackGoesOn) {
  note(1, 1, 1, 0x24, 0x4F);
  note(1, 1, 3, 0x26, 0x4F);
  f.main().playButton.userPress();
  runUntil(kStart + 130);
  f.midi->clearRecords();
  f.main().menus.outputDeviceItems[1]->userChoose();
  std::vector<std::uint32_t> sent = f.midi->shortMessages();
  ASSERT_GE(sent.size(), 23u);
  EXPECT_EQ(sent[11], 0x2499u);  // slot 1's pending note-off, before channel 1's reset
  EXPECT_TRUE(playing());
  f.midi->clearRecords();
  runUntil(kStart + 375);
  // The note-off stayed pending, so the next note in the column sends it again.
  EXPECT_EQ(shortsSince(), (std::vector<Timed>{{375, 0x2499}, {375, 0x4F2699}}));
  EXPECT_NE(f.midi->outputHandle(0), 0u);
}

}  // namespace
}  // namespace qz::test
