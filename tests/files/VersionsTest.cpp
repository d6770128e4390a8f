// Files of the older layouts open with their fill-ins; files of versions the
// program does not know are refused and change nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "HandMadeSong.h"
#include "SongFiles.h"
#include "midi-output/MidiRecords.h"
#include "texts/Texts.h"

namespace qz::test {
namespace {

// Opens a file made of `bytes`, answering No when asked to save the song
// before; returns the messages shown after that question.
std::vector<toolkit::HeadlessToolkit::ShownMessage> openFile(TrackerFixture& f, const std::string& name,
                                                             const std::string& bytes) {
  writeBytes(f.folder() + "/" + name, bytes);
  f.ui.clearMessages();
  bool asked = f.song().modified();
  if (asked) f.ui.answerMessages({toolkit::MsgResult::No});
  f.ui.answerFileDialog(f.folder() + "/" + name);
  EXPECT_TRUE(f.choose("Open"));
  std::vector<toolkit::HeadlessToolkit::ShownMessage> shown = f.ui.messages();
  if (asked && !shown.empty() && shown[0].text == texts::kSaveQuestion) shown.erase(shown.begin());
  return shown;
}

TEST(Versions, A20FileOpensAsWritten) {
  TrackerFixture f;
  f.start();
  HandMadeSong file(Layout::V20, "2.0");
  ASSERT_TRUE(openFile(f, "hand.qzn", file.bytes()).empty());
  editor::SongEditor& s = f.song();
  EXPECT_EQ(s.trackCount(), 2);
  EXPECT_EQ(s.length(), 4);
  EXPECT_EQ(s.track[1].bankLsb, 5);
  EXPECT_TRUE(s.lanes.key(2, song::kPitch, 2 + song::kPitch % 3));
  EXPECT_EQ(s.lanes.value(2, song::kAttack, 3), HandMadeSong::value(2, song::kAttack, 3));
  EXPECT_EQ(f.main().variation.selected(), 16);
  EXPECT_EQ(f.grid().text(4, 10), "D  5");  // "93E90": note 3E = 62
  EXPECT_EQ(s.notes.get(2, 1, 4).velocity(), 9);
}

TEST(Versions, A12FileHasNoBankLsbs) {
  TrackerFixture f;
  f.start();
  f.choose("add instrument track");
  f.song().track[2].bankLsb = 18;
  HandMadeSong file(Layout::V12, "1.2");
  ASSERT_TRUE(openFile(f, "old.qzb", file.bytes()).empty());
  editor::SongEditor& s = f.song();
  EXPECT_EQ(s.track[1].bankLsb, 0);
  EXPECT_EQ(s.track[2].bankLsb, 0);
  // Everything else is read as in a 2.0 file.
  EXPECT_TRUE(s.lanes.key(1, song::kPan, 2 + song::kPan % 3));
  EXPECT_EQ(s.lanes.value(1, song::kPitch, 4), HandMadeSong::value(1, song::kPitch, 4));
  EXPECT_EQ(f.main().reverb.selected(), 4);
  EXPECT_EQ(s.track[1].channel, 9);
}

TEST(Versions, A11FileGetsTheFillIns) {
  TrackerFixture f;
  f.start();
  f.main().chorus.userSelect(5);
  f.midi->clearRecords();
  HandMadeSong file(Layout::V11, "1.1");
  ASSERT_TRUE(openFile(f, "old.qzb", file.bytes()).empty());
  editor::SongEditor& s = f.song();
  for (int t = 1; t <= 2; ++t) {
    // Pitch: switched off at 64, keyed on line 1 only.
    EXPECT_EQ(f.main().song.effects.text(song::kPitch, 3 * t - 2), "no");
    EXPECT_EQ(f.main().song.effects.text(song::kPitch, 3 * t - 1), "64");
    EXPECT_EQ(f.main().song.effects.text(song::kPitch, 3 * t), "no");
    EXPECT_FALSE(s.track[static_cast<std::size_t>(t)].active[song::kPitch]);
    for (int l = 1; l <= 4; ++l) {
      EXPECT_EQ(s.lanes.value(t, song::kPitch, l), 64);
      EXPECT_EQ(s.lanes.value(t, song::kVariation, l), 1);
      EXPECT_EQ(s.lanes.value(t, song::kAttack, l), 40);
      EXPECT_EQ(s.lanes.value(t, song::kRelease, l), 40);
      EXPECT_EQ(s.lanes.value(t, song::kPan, l), HandMadeSong::value(t, song::kPan, l));
      for (int e = 1; e <= song::kLaneCount; ++e)
        EXPECT_EQ(s.lanes.key(t, e, l), l == 1) << t << " " << e << " " << l;
    }
    EXPECT_EQ(s.track[static_cast<std::size_t>(t)].bankLsb, 0);
  }
  EXPECT_EQ(f.main().song.effects.text(3, 1), "yes");
  EXPECT_TRUE(s.track[1].active[3]);
  // The old block after each note column count is skipped: the notes are read.
  EXPECT_EQ(s.notes.get(1, 1, 1).text(), "7F2499");
  EXPECT_EQ(s.notes.get(2, 2, 3).text(), "503E90");
  EXPECT_EQ(s.track[2].shownLane, 2);
  // The effect types are back at their first entries, sent to the synthesizer.
  EXPECT_EQ(f.main().reverb.selected(), 0);
  EXPECT_EQ(f.main().chorus.selected(), 0);
  EXPECT_EQ(f.main().variation.selected(), 0);
  std::vector<Sent> sent = sentInOrder(*f.midi);
  EXPECT_NE(std::find(sent.begin(), sent.end(),
                      longMsg({0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x20, 0x41, 0x00, 0xF7})),
            sent.end());
}

TEST(Versions, UnknownVersionsAreRefusedAndChangeNothing) {
  const std::string tooNew = std::string(texts::kTooNewFile);
  const std::string advice = std::string(texts::kTooNewFileAdvice) + texts::kDownloadPage;
  struct Case {
    const char* version;
    std::string message;
  } cases[] = {
      {"2.5", tooNew + " 2.5" + advice}, {"3", tooNew + " 3" + advice}, {"2.01", tooNew + " 2.01" + advice},
      {"1.0", texts::kTooOldFile},       {"1.09", texts::kTooOldFile},  {"abc", texts::kTooOldFile},
      {"-4", texts::kTooOldFile},
  };
  for (const Case& c : cases) {
    TrackerFixture f;
    f.start();
    f.choose("add instrument track");
    f.ui.answerFileDialog(f.folder() + "/mine.qzn");
    f.choose("Save as");
    f.choose("add instrument track");  // modified again
    const std::string before = songText(f);
    f.midi->clearRecords();

    HandMadeSong file(Layout::V20, c.version);
    auto shown = openFile(f, "other.qzn", file.bytes());
    ASSERT_EQ(shown.size(), 1u) << c.version;
    EXPECT_EQ(shown[0].text, c.message);
    EXPECT_EQ(shown[0].title, "Quenzel");
    EXPECT_EQ(shown[0].buttons, toolkit::MsgButtons::Ok);
    EXPECT_EQ(shown[0].icon, toolkit::MsgIcon::None);
    EXPECT_EQ(songText(f), before) << c.version;
    EXPECT_TRUE(f.song().modified());
    EXPECT_EQ(f.tracker->fileCommands().fileName(), f.folder() + "/mine.qzn");
    EXPECT_TRUE(f.midi->sentMessages().empty());
  }
}

}  // namespace
}  // namespace qz::test
