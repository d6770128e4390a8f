#include <gtest/gtest.h>

#include "EffectGrid.h"

namespace qz::test {
namespace {

using effects::EntryState;

class EffectEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    f.start();
    f.ui.clearMessages();
  }
  int volumeAt(int line) { return f.song().lanes.value(1, song::kVolume, line); }
  bool keyAt(int line) { return f.song().lanes.key(1, song::kVolume, line); }
  EntryState state() { return f.tracker->effectEntry().state(); }

  TrackerFixture f;
  EffectColumn fx{f};
};

TEST_F(EffectEntry, TypedTextIsReadAsANumberRoundedToEven) {
  struct Case {
    const char* typed;
    int stored;
  };
  for (const Case& c : {Case{"100", 100}, Case{"12ab", 12}, Case{"abc", 0}, Case{"12.5", 12},
                        Case{"13.5", 14}, Case{" 7", 7}, Case{"&h7F", 127}, Case{"1e2", 100}}) {
    fx.set(4, c.typed);
    EXPECT_EQ(volumeAt(4), c.stored) << c.typed;
    EXPECT_TRUE(keyAt(4)) << c.typed;
    EXPECT_EQ(fx.text(4), std::to_string(c.stored)) << c.typed;
    EXPECT_EQ(fx.color(4), views::kKeyValueColor) << c.typed;
  }
  EXPECT_TRUE(f.ui.messages().empty());
}

TEST_F(EffectEntry, CharactersAreAppendedToTheTextAlreadyThere) {
  fx.set(3, "64");
  fx.enter(3);
  EXPECT_EQ(state(), EntryState::OnEffectCell);
  fx.type("1");
  EXPECT_EQ(fx.text(3), "641");
  EXPECT_EQ(state(), EntryState::Typing);
  fx.grid().userChar(kEnter);
  EXPECT_EQ(f.messageTexts(), std::vector<std::string>{"Invalid value (0-127)"});
  EXPECT_EQ(f.ui.messages()[0].title, "error");
  EXPECT_EQ(f.ui.messages()[0].icon, toolkit::MsgIcon::Critical);
  EXPECT_EQ(fx.text(3), "64");
  EXPECT_EQ(volumeAt(3), 64);
  EXPECT_EQ(state(), EntryState::Idle);
}

// The range is checked before the value is rounded, so that no number far
// beyond it is ever converted to an integer; halves still round to even.
TEST_F(EffectEntry, ValuesOutsideTheRangeAreRefusedHoweverLarge) {
  struct Case {
    const char* typed;
    int stored;  // -1: refused
  };
  for (const Case& c :
       {Case{"1e300", -1}, Case{"-1e300", -1}, Case{"&hFFFFFFFFFFFFFFFFFFFF", -1}, Case{"128", -1},
        Case{"127.5", -1}, Case{"-1", -1}, Case{"127.4", 127}, Case{"-0.5", 0}}) {
    fx.set(3, "64");
    f.ui.clearMessages();
    fx.set(3, c.typed);
    if (c.stored < 0) {
      EXPECT_EQ(f.messageTexts(), std::vector<std::string>{"Invalid value (0-127)"}) << c.typed;
      EXPECT_EQ(fx.text(3), "64") << c.typed;
      EXPECT_EQ(volumeAt(3), 64) << c.typed;
    } else {
      EXPECT_TRUE(f.ui.messages().empty()) << c.typed;
      EXPECT_EQ(volumeAt(3), c.stored) << c.typed;
    }
  }
}

TEST_F(EffectEntry, BackspaceErasesAndAnewValueIsTyped) {
  fx.set(3, "64");
  fx.enter(3);
  fx.grid().userChar(kBackspace);
  fx.grid().userChar(kBackspace);
  fx.grid().userChar(kBackspace);  // nothing left to erase
  EXPECT_EQ(fx.text(3), "");
  fx.type("100");
  fx.grid().userChar(kEnter);
  EXPECT_EQ(volumeAt(3), 100);
  EXPECT_EQ(fx.color(3), views::kKeyValueColor);
}

TEST_F(EffectEntry, EnterWithoutTypingMakesTheShownValueAKey) {
  fx.set(11, "0");
  ASSERT_FALSE(keyAt(6));
  int computed = volumeAt(6);
  fx.enter(6);
  fx.grid().userChar(kEnter);
  EXPECT_TRUE(keyAt(6));
  EXPECT_EQ(volumeAt(6), computed);
  EXPECT_EQ(fx.color(6), views::kKeyValueColor);
}

TEST_F(EffectEntry, LeavingTheCellCommitsWhatWasTyped) {
  fx.enter(8);
  fx.erase();
  fx.type("33");
  fx.grid().userClick(9, 1);  // onto a note column
  EXPECT_EQ(volumeAt(8), 33);
  EXPECT_EQ(state(), EntryState::Idle);
  // Validation before the focus leaves the grid commits as well.
  fx.enter(12);
  fx.erase();
  fx.type("44");
  fx.grid().userLeave();
  EXPECT_EQ(volumeAt(12), 44);
}

TEST_F(EffectEntry, LineOneKeepsItsKey) {
  fx.enter(1);
  fx.erase();
  fx.grid().userClick(2, 1);
  EXPECT_EQ(f.messageTexts(),
            std::vector<std::string>{"you can't delete key attribute for the first line !"});
  EXPECT_EQ(f.ui.messages()[0].title, "error");
  EXPECT_EQ(fx.text(1), "127");
  EXPECT_TRUE(keyAt(1));
}

TEST_F(EffectEntry, LineOneAlsoSetsTheStartValue) {
  fx.set(1, "100");
  EXPECT_EQ(f.main().song.effects.text(song::kVolume, 2), "100");
  EXPECT_EQ(volumeAt(1), 100);
  EXPECT_EQ(volumeAt(30), 100);
}

TEST_F(EffectEntry, ACommitMarksTheSongModifiedWhenItChangedAValue) {
  ASSERT_FALSE(f.song().modified());
  fx.enter(5);
  fx.grid().userClick(5, 1);  // nothing typed
  EXPECT_FALSE(f.song().modified());
  fx.set(5, "300");  // refused
  EXPECT_FALSE(f.song().modified());
  fx.set(5, "100");
  EXPECT_TRUE(f.song().modified());
}

TEST_F(EffectEntry, NoteColumnsOpenNoEntry) {
  fx.grid().userClick(4, 3);
  EXPECT_EQ(state(), EntryState::Idle);
  fx.grid().userChar('5');
  EXPECT_EQ(fx.grid().text(4, 3), "");
}

TEST_F(EffectEntry, TheShownLaneOfTheCurrentTrackIsEdited) {
  f.choose("add instrument track");
  EffectColumn track2(f, 2);
  f.main().song.effects.userClick(song::kPan, 6);  // Show Pan for track 2
  track2.set(5, "0");
  EXPECT_EQ(f.song().lanes.value(2, song::kPan, 5), 0);
  EXPECT_EQ(f.song().lanes.value(2, song::kVolume, 5), 127);
  EXPECT_EQ(f.song().lanes.value(1, song::kPan, 5), 64);
  EXPECT_EQ(track2.text(3), "32");
}

}  // namespace
}  // namespace qz::test
