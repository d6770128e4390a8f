// Length, lines per beat and tempo: what the song grid, the lanes and the
// duration label do when they change.
#include <gtest/gtest.h>

#include "TrackerFixture.h"
#include "views/SongDocument.h"

namespace qz::test {
namespace {

// Records what long operations report.
class RecordingProgress : public song::Progress {
 public:
  std::vector<std::string> captions;
  int open = 0;
  void begin(std::string_view caption, int) override {
    captions.emplace_back(caption);
    ++open;
  }
  void advance(int) override {}
  void end() override { --open; }
};

void typeLength(TrackerFixture& f, const std::string& text) {
  toolkit::TextBox& box = f.main().settings.length.box;
  box.userTypeText(text);
  box.userType('\r');
}

TEST(Length, GrowingAddsNumberedLinesCarryingTheLastValues) {
  TrackerFixture f;
  f.start();
  editor::SongEditor& s = f.song();
  s.model.setLaneValue(1, song::kPan, 64, 90);
  s.writeNote(1, 1, 64, song::NoteEntry::note(0x99, 36, 100));
  typeLength(f, "80");
  ASSERT_EQ(f.main().song.tracks.rows(), 81);
  EXPECT_EQ(f.main().song.tracks.text(65, 0), "40");
  EXPECT_EQ(f.main().song.tracks.text(80, 0), "4F");
  EXPECT_EQ(f.main().song.tracks.text(64, 1), "C  3");
  EXPECT_EQ(f.main().song.tracks.text(70, 1), "");
  EXPECT_EQ(s.lanes.value(1, song::kPan, 80), 90);
  EXPECT_FALSE(s.lanes.key(1, song::kPan, 80));
  EXPECT_EQ(f.main().song.tracks.text(80, 9), "127");
  EXPECT_EQ(f.main().song.tracks.foreColor(80, 9), toolkit::kDefaultColor);
  EXPECT_EQ(f.main().song.tracks.backColor(80, 9), views::kEffectCellColor);
  EXPECT_EQ(f.main().song.tracks.backColor(65, 0), views::kBeatColor);  // line 65: (65-1) % 4 == 0
  EXPECT_EQ(f.main().settings.durationLabel.text(), " 0:10");
  EXPECT_TRUE(s.modified());
}

TEST(Length, LinesDroppedByShrinkingComeBackEmpty) {
  TrackerFixture f;
  f.start();
  editor::SongEditor& s = f.song();
  typeLength(f, "80");
  s.writeNote(1, 3, 70, song::NoteEntry::note(0x99, 40, 90));
  s.model.setLaneValue(1, song::kVolume, 75, 12);
  typeLength(f, "64");
  EXPECT_EQ(f.main().song.tracks.rows(), 65);
  typeLength(f, "80");
  EXPECT_TRUE(s.notes.get(1, 3, 70).isEmpty());
  EXPECT_EQ(f.main().song.tracks.text(70, 3), "");
  EXPECT_EQ(s.lanes.value(1, song::kVolume, 75), 127);
}

// Shrinking has no new line to carry a value into, so it reads none of the
// lines already gone (with ten tracks the last lane's would lie past the
// lane table).
TEST(Length, ShrinkingTenTracksKeepsTheLinesThatRemain) {
  TrackerFixture f;
  f.start();
  for (int t = 2; t <= 10; ++t) f.choose("add instrument track");
  editor::SongEditor& s = f.song();
  s.model.setLaneValue(10, song::kPitch, 32, 5);
  typeLength(f, "32");
  ASSERT_EQ(s.length(), 32);
  EXPECT_EQ(s.lanes.value(10, song::kPitch, 32), 5);
  EXPECT_EQ(s.lanes.value(10, song::kPitch, 31), 64);
  EXPECT_EQ(s.lanes.value(1, song::kVolume, 32), 127);
  EXPECT_EQ(f.main().song.tracks.text(32, views::effectColumnOf(10)), "127");
}

TEST(Length, IsCheckedOnlyOnEnterOrLeaving) {
  TrackerFixture f;
  f.start();
  fields::NumberField& length = f.main().settings.length;
  length.box.userTypeText("1");  // on the way to 100: not refused yet
  EXPECT_TRUE(f.ui.messages().empty());
  EXPECT_EQ(f.main().song.tracks.rows(), 65);
  length.box.userType('0');
  length.box.userType('0');
  EXPECT_TRUE(length.box.userLeave());
  EXPECT_EQ(f.main().song.tracks.rows(), 101);

  typeLength(f, "10001");
  EXPECT_EQ(f.messageTexts(), std::vector<std::string>{"Invalid value (2-10000)"});
  EXPECT_EQ(length.box.text(), "100");
  EXPECT_EQ(f.main().song.tracks.rows(), 101);

  length.updown.userStep(+1);  // the up/down applies at once
  EXPECT_EQ(length.box.text(), "101");
  EXPECT_EQ(f.main().song.tracks.rows(), 102);
}

TEST(Length, ProgressCaptionsInOrderAndTheWindowComesBack) {
  TrackerFixture f;
  f.start();
  editor::SongEditor& s = f.song();
  RecordingProgress progress;
  s.resizeLines(100, progress);
  f.main().song.numberLines(progress);
  f.main().song.showBeatColours(4, progress);
  f.main().song.showNewEffectLines(progress);
  EXPECT_EQ(progress.captions, (std::vector<std::string>{"enlarging effects...", "numeroting lines...",
                                                         "preparing beats...", "showing effect..."}));
  EXPECT_EQ(progress.open, 0);

  // Through the real progress window: disabled while working, restored after.
  bool disabledDuring = false;
  f.main().song.tracks.setCursor(1, 1);  // so that showing the new lines moves it
  f.main().song.tracks.onLeaveCell = [&] {
    disabledDuring = !f.main().form.enabled() && !f.main().song.tracks.redraw();
  };
  typeLength(f, "120");
  EXPECT_TRUE(disabledDuring);
  EXPECT_TRUE(f.main().form.enabled());
  EXPECT_TRUE(f.main().song.tracks.redraw());
  EXPECT_FALSE(f.main().progress.form.visible());
}

TEST(Beats, LinesPerBeatRecoloursEveryLine) {
  TrackerFixture f;
  f.start();
  f.main().settings.linesPerBeat.box.userTypeText("1");
  for (int r = 1; r <= 64; ++r) EXPECT_EQ(f.grid().backColor(r, 0), views::kBeatColor) << r;
  f.main().settings.linesPerBeat.box.userTypeText("3");
  EXPECT_EQ(f.grid().backColor(4, 0), views::kBeatColor);
  EXPECT_EQ(f.grid().backColor(5, 0), toolkit::kDefaultColor);
  EXPECT_EQ(f.main().settings.durationLabel.text(), " 0:11");  // 64/3 beats of 0.5 s
}

TEST(Duration, MinutesAndRoundedSeconds) {
  struct {
    double lines, lpb, bpm;
    const char* text;
  } cases[] = {
      {64, 4, 120, " 0:08"},     {460, 4, 60, " 1:55"},  {100, 3, 90, " 0:22"},
      {10000, 1, 30, " 333:20"}, {239, 4, 120, " 0:30"},  // 29.875 s
      {5, 4, 120, " 0:01"},                               // 0.625 s
      {1, 4, 240, " 0:00"},                               // 0.0625 s
      {797, 2, 200, " 2:00"},                             // 119.55 s: the minute turns with the seconds
  };
  for (const auto& c : cases) EXPECT_EQ(edit::durationText(c.lines, c.lpb, c.bpm), c.text) << c.lines;
}

}  // namespace
}  // namespace qz::test
