// Where the song grid's events go, and the main window's key preview.
#include <gtest/gtest.h>

#include "TrackerFixture.h"
#include "toolkit/Keys.h"

namespace qz::test {
namespace {

class SongGridEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    f.start();
    f.grid().setCursor(1, 1);
    f.midi->clearRecords();
  }
  bool playing() const { return f.tracker->player().playing(); }
  TrackerFixture f;
};

TEST_F(SongGridEvents, TheRightButtonOpensTheEditMenuAtTheMouse) {
  f.grid().userClick(3, 2, toolkit::Grid::kLeftButton);
  EXPECT_TRUE(f.ui.popups().empty());
  f.grid().userClick(3, 2, toolkit::Grid::kRightButton);
  ASSERT_EQ(f.ui.popups().size(), 1u);
  EXPECT_EQ(toolkit::plainCaption(f.ui.popups()[0]->caption()), "Edit");
  EXPECT_NE(f.ui.popups()[0]->find("Cut"), nullptr);
}

TEST_F(SongGridEvents, KeysPlayOnNoteCellsAndTypeOnEffectCells) {
  // On a note cell a key goes down and up through the piano.
  f.grid().userKeyDown('E');
  f.grid().userKeyUp('E');
  f.grid().userChar('e');
  f.ui.pump();
  EXPECT_EQ(f.midi->shortMessages(),
            (std::vector<std::uint32_t>{0x4000E9, 0x003499, 0x4000E9, 0x7E3499, 0x4000E9, 0x003499}));

  // On the drum track's effect cell the same keys type a value, and
  // Backspace erases instead of writing a stop.
  f.midi->clearRecords();
  f.grid().setCursor(2, 9);
  ASSERT_EQ(f.grid().text(2, 9), "127");
  for (int ch : {toolkit::key::Back, toolkit::key::Back, toolkit::key::Back, int{'5'}, int{'0'}}) {
    f.grid().userKeyDown(ch);
    f.grid().userChar(ch);
    f.grid().userKeyUp(ch);
  }
  f.ui.pump();
  EXPECT_TRUE(f.midi->shortMessages().empty());
  EXPECT_EQ(f.grid().text(2, 9), "50");
  // Leaving the cell commits the value as a key value of the shown lane.
  f.grid().setCursor(3, 1);
  EXPECT_EQ(f.song().lanes.value(1, song::kVolume, 2), 50);
  EXPECT_TRUE(f.song().lanes.key(1, song::kVolume, 2));
}

TEST_F(SongGridEvents, TheCursorsCellGivesTheCurrentTrackAndColumn) {
  f.choose("add instrument track");
  f.grid().userClick(4, 12);
  EXPECT_EQ(f.song().currentTrack(), 2);
  EXPECT_EQ(f.song().currentColumn(), 3);
  f.grid().userKeyDown(toolkit::key::Left);
  EXPECT_EQ(f.song().currentColumn(), 2);
  f.grid().userKeyDown(toolkit::key::Left);
  f.grid().userKeyDown(toolkit::key::Left);
  EXPECT_EQ(f.song().currentTrack(), 1);
  EXPECT_EQ(f.song().currentColumn(), 0) << "column 9: the drum track's effect column";
}

TEST_F(SongGridEvents, TheHeaderStripAndTheEffectSettingsStayOnTheScrolledTrack) {
  for (int t = 2; t <= 6; ++t) f.choose("add instrument track");
  f.main().song.trackScrollBar.userSetValue(3);
  f.main().song.channels.userScrollTo(1, 4);
  EXPECT_EQ(f.main().song.channels.leftCol(), 3);
  f.main().song.effects.userScrollTo(1, 9);
  EXPECT_EQ(f.main().song.effects.leftCol(), 7);
  f.main().song.trackScrollBar.userStep(-1);
  EXPECT_EQ(f.main().song.tracks.leftCol(), 10);
  EXPECT_EQ(f.main().song.effects.leftCol(), 4);
  EXPECT_EQ(f.main().song.channels.leftCol(), 2);
}

// Ctrl starts playback from whichever control of the main window has the
// keys, as the window sees every key before its controls.
TEST_F(SongGridEvents, CtrlStartsPlaybackFromAnyControlOfTheMainWindow) {
  edit::SettingsPanel& s = f.main().settings;
  s.length.box.focus();
  s.length.box.userTypeText("100");
  s.length.box.userKeyDown(toolkit::key::Control);
  EXPECT_TRUE(playing());
  f.main().playButton.userPress();
  ASSERT_FALSE(playing());

  for (toolkit::Control* c : std::initializer_list<toolkit::Control*>{
           &s.tempo.box, &s.playFromBeginning, &s.tempo.updown, &f.main().reverb, &f.main().playButton,
           &f.main().song.effects}) {
    c->userKeyDown(toolkit::key::Control);
    EXPECT_TRUE(playing()) << c->name();
    f.main().playButton.userPress();
  }
  // Other keys in a field neither play nor reach the piano.
  f.midi->clearRecords();
  s.recordStep.box.userKeyDown('Q');
  f.ui.pump();
  EXPECT_FALSE(playing());
  EXPECT_TRUE(f.midi->shortMessages().empty());
}

TEST_F(SongGridEvents, NoKeyReachesADisabledWindow) {
  f.main().form.setEnabled(false);
  f.grid().userKeyDown(toolkit::key::Control);
  EXPECT_FALSE(playing());
}

}  // namespace
}  // namespace qz::test
