// The Edit menu's block commands: cut, copy and paste with the program's own
// clipboard, the fixed and scaled velocity, and transposition.
#include <gtest/gtest.h>

#include "TrackerFixture.h"
#include "song/NoteText.h"

namespace qz::test {
namespace {

constexpr int kDrumNote1 = 1;    // grid column of the drum track's note column 1
constexpr int kPianoNote1 = 10;  // track 2, channel 0
constexpr int kPianoEffect = 18;
constexpr int kLastLine = 64;

const char* const kOutsideOneTrack = "You must select only in the same track, without the effects !";
const char* const kNoRoom = "Not enough space to paste selection";

class BlockCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    f.start();
    f.choose("add instrument track");
    f.grid().setCursor(1, 1);
    f.song().clearModified();
    f.ui.clearMessages();
  }
  // A drag from one cell to another, as the user selects a block.
  void select(int line, int column, int toLine, int toColumn) {
    f.grid().userMouseDown(line, column);
    f.grid().userDragTo(toLine, toColumn);
    f.grid().userMouseUpAndClick(toolkit::Grid::kLeftButton, 0, 0);
  }
  void note(int track, int column, int line, int key, int velocity) {
    int status = 0x90 | f.song().track[static_cast<std::size_t>(track)].channel;
    f.song().writeNote(track, column, line, song::NoteEntry::note(status, key, velocity));
  }
  std::string stored(int track, int column, int line) {
    return f.song().notes.get(track, column, line).text();
  }
  std::vector<std::string> messages() const { return f.messageTexts(); }

  TrackerFixture f;
};

TEST_F(BlockCommands, CopyAndPasteCarryShownTextColourAndNote) {
  note(2, 1, 3, 0x3C, 0x50);
  f.song().writeStop(2, 2, 4);
  f.song().clearModified();
  select(3, kPianoNote1, 4, kPianoNote1 + 1);
  EXPECT_TRUE(f.choose("Copy"));
  EXPECT_FALSE(f.song().modified());
  EXPECT_EQ(f.grid().row(), 4);  // the cursor ends on the block's last cell
  EXPECT_EQ(f.grid().col(), kPianoNote1 + 1);

  f.grid().setCursor(20, kPianoNote1 + 4);
  EXPECT_TRUE(f.choose("Paste"));
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(stored(2, 5, 20), "503C90");
  EXPECT_EQ(f.grid().text(20, kPianoNote1 + 4), "C  5");
  EXPECT_EQ(f.grid().foreColor(20, kPianoNote1 + 4), views::velocityColor(0x50));
  EXPECT_EQ(stored(2, 6, 21), "stop");
  EXPECT_EQ(f.grid().text(21, kPianoNote1 + 5), "stop");
  EXPECT_EQ(stored(2, 6, 20), "");
  EXPECT_EQ(f.grid().row(), 21);
  EXPECT_EQ(f.grid().col(), kPianoNote1 + 5);
  EXPECT_TRUE(f.song().modified());
  EXPECT_TRUE(f.main().form.enabled());
  EXPECT_TRUE(f.grid().redraw());
}

TEST_F(BlockCommands, CutClearsTheBlockAndPasteRestoresItAnyNumberOfTimes) {
  note(2, 3, 7, 0x40, 0x7F);
  note(2, 3, 8, 0x41, 0x20);
  select(7, kPianoNote1 + 2, 8, kPianoNote1 + 2);
  EXPECT_TRUE(f.choose("Cut"));
  EXPECT_TRUE(f.song().modified());
  EXPECT_EQ(stored(2, 3, 7), "");
  EXPECT_EQ(f.grid().text(7, kPianoNote1 + 2), "");
  EXPECT_EQ(f.grid().text(8, kPianoNote1 + 2), "");
  for (int line : {7, 30, 50}) {
    f.grid().setCursor(line, kPianoNote1 + 2);
    EXPECT_TRUE(f.choose("Paste"));
    EXPECT_EQ(stored(2, 3, line), "7F4090");
    EXPECT_EQ(stored(2, 3, line + 1), "204190");
    EXPECT_EQ(f.grid().text(line + 1, kPianoNote1 + 2), "F  5");
  }
  EXPECT_TRUE(messages().empty());
}

TEST_F(BlockCommands, ABlockFromTheDrumTrackPlaysOnTheChannelItIsPastedInto) {
  note(1, 1, 2, 0x24, 0x60);  // channel 9
  f.song().writeStop(1, 1, 3);
  select(2, kDrumNote1, 3, kDrumNote1);
  f.choose("Copy");
  f.grid().setCursor(1, kPianoNote1);
  f.choose("Paste");
  EXPECT_EQ(stored(2, 1, 1), "602490");
  EXPECT_EQ(stored(2, 1, 2), "stop");
  EXPECT_EQ(stored(1, 1, 2), "602499");  // the source is untouched

  // Played, the pasted note goes out on channel 0.
  f.grid().setCursor(1, kPianoNote1);
  f.midi->clearRecords();
  f.main().playButton.userPress();
  for (int ms = 0; ms < 200; ++ms) {
    f.midi->advance(1);
    f.ui.pump();
  }
  bool heardOnChannel0 = false, heardOnChannel9 = false;
  for (std::uint32_t m : f.midi->shortMessages()) {
    heardOnChannel0 |= m == 0x602490;
    heardOnChannel9 |= m == 0x602499;
  }
  EXPECT_TRUE(heardOnChannel0);
  EXPECT_FALSE(heardOnChannel9);
}

TEST_F(BlockCommands, PasteRaisesTheNoteColumnCount) {
  note(2, 1, 1, 0x30, 0x40);
  note(2, 2, 1, 0x31, 0x40);
  note(1, 3, 1, 0x26, 0x40);
  ASSERT_EQ(f.song().track[2].noteColumns, 2);
  select(1, kDrumNote1 + 2, 1, kDrumNote1 + 4);  // drum columns 3 to 5
  f.choose("Copy");
  f.grid().setCursor(10, kPianoNote1 + 2);
  f.choose("Paste");
  EXPECT_EQ(f.song().track[2].noteColumns, 5);
  EXPECT_EQ(stored(2, 3, 10), "402690");
}

TEST_F(BlockCommands, PasteNeedsRoomInOneTracksNoteColumns) {
  struct Case {
    const char* what;
    int columns, lines;  // of the copied block
    int line, column;    // where it is pasted
    bool accepted;
  } cases[] = {
      {"three columns at note column 7", 3, 1, 5, kPianoNote1 + 6, false},
      {"two columns at note column 8", 2, 1, 5, kPianoNote1 + 7, false},
      {"16 lines 10 lines before the end", 1, 16, kLastLine - 10, kPianoNote1, false},
      {"on the effect column", 1, 1, 5, kPianoEffect, false},
      {"one cell on the last line of note column 8", 1, 1, kLastLine, kPianoNote1 + 7, true},
      {"16 lines ending on the last line", 1, 16, kLastLine - 15, kPianoNote1, true},
      {"two columns at note column 7", 2, 1, 5, kPianoNote1 + 6, true},
  };
  for (int line = 1; line <= 16; ++line) note(1, 1, line, 0x24 + line, 0x40);
  note(1, 2, 1, 0x50, 0x40);
  note(1, 3, 1, 0x51, 0x40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    select(1, kDrumNote1, c.lines, kDrumNote1 + c.columns - 1);
    f.choose("Copy");
    f.ui.clearMessages();
    f.song().clearModified();
    f.grid().setCursor(c.line, c.column);
    f.choose("Paste");
    if (c.accepted) {
      EXPECT_TRUE(messages().empty());
      EXPECT_EQ(stored(2, c.column % 9, c.line), "402590");
    } else {
      ASSERT_EQ(messages(), std::vector<std::string>{kNoRoom});
      EXPECT_EQ(f.ui.messages()[0].title, "Error");
      EXPECT_EQ(f.ui.messages()[0].icon, toolkit::MsgIcon::Critical);
      EXPECT_FALSE(f.song().modified());
      for (int column = 1; column <= 8; ++column) EXPECT_EQ(stored(2, column, c.line), "") << column;
    }
  }
}

TEST_F(BlockCommands, ABlockMustStayInOneTracksNoteColumns) {
  note(2, 1, 1, 0x30, 0x40);
  f.song().clearModified();
  select(1, kPianoNote1, 1, kPianoNote1);
  f.choose("Copy");
  struct Case {
    const char* what;
    int column, toColumn;
  } cases[] = {
      {"over two tracks", 8, kPianoNote1},
      {"onto the effect column", kPianoNote1, kPianoEffect},
      {"from the effect column", kPianoEffect, kPianoEffect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* command : {"Cut", "Copy", "Velocity: fixed value", "Velocity: percent", "Transpose"}) {
      f.ui.clearMessages();
      select(1, c.column, 2, c.toColumn);
      f.choose(command);
      EXPECT_EQ(messages(), std::vector<std::string>{kOutsideOneTrack}) << command;
    }
  }
  EXPECT_TRUE(f.ui.inputs().empty());
  EXPECT_FALSE(f.song().modified());
  EXPECT_EQ(stored(2, 1, 1), "403090");
  // The clipboard still holds the first copy.
  f.grid().setCursor(40, kPianoNote1 + 3);
  f.choose("Paste");
  EXPECT_EQ(stored(2, 4, 40), "403090");
}

TEST_F(BlockCommands, PasteBeforeAnyCopyDoesNothing) {
  f.grid().setCursor(3, kPianoNote1);
  EXPECT_TRUE(f.choose("Paste"));
  EXPECT_TRUE(messages().empty());
  EXPECT_FALSE(f.song().modified());
  EXPECT_EQ(f.grid().row(), 3);
}

TEST_F(BlockCommands, TheEditMenuOpensOnTheRightButtonAndItsEntriesWork) {
  note(2, 1, 2, 0x30, 0x40);
  select(2, kPianoNote1, 2, kPianoNote1);
  f.grid().userClick(2, kPianoNote1, toolkit::Grid::kRightButton);
  ASSERT_EQ(f.ui.popups().size(), 1u);
  toolkit::MenuItem* copy = f.ui.popups()[0]->find("Copy");
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->userChoose());
  f.grid().setCursor(9, kPianoNote1 + 1);
  EXPECT_TRUE(f.ui.popups()[0]->find("Paste")->userChoose());
  EXPECT_EQ(stored(2, 2, 9), "403090");
}

// ---- velocity and transposition

struct RewriteCase {
  const char* command;
  const char* answer;
  int velocity, key;        // of the note before
  int newVelocity, newKey;  // after; -1: refused with `refusal`
  const char* refusal;
};

class NoteRewrites : public BlockCommands {
 protected:
  // A note at line 2 and "stop" at line 3 of note column 1, an empty cell
  // at line 4, rewritten as one block.
  void run(const RewriteCase& c) {
    f.song().clearNote(2, 1, 2);
    note(2, 1, 2, c.key, c.velocity);
    f.song().writeStop(2, 1, 3);
    f.song().clearModified();
    f.ui.clearMessages();
    select(2, kPianoNote1, 4, kPianoNote1);
    f.ui.answerInput(c.answer);
    ASSERT_TRUE(f.choose(c.command));
  }
};

TEST_F(NoteRewrites, VelocityAndTransposeTable) {
  const RewriteCase cases[] = {
      {"Velocity: fixed value", "0", 0x50, 0x3C, 0, 0x3C, nullptr},
      {"Velocity: fixed value", "50.5", 0x50, 0x3C, 50, 0x3C, nullptr},
      {"Velocity: fixed value", "51.5", 0x50, 0x3C, 52, 0x3C, nullptr},
      {"Velocity: fixed value", "127", 1, 0x3C, 127, 0x3C, nullptr},
      {"Velocity: fixed value", "&h40", 1, 0x3C, 64, 0x3C, nullptr},
      {"Velocity: fixed value", "loud", 0x50, 0x3C, 0, 0x3C, nullptr},
      {"Velocity: fixed value", "128", 0x50, 0x3C, -1, 0, "You must enter a value between 0 and 127 !"},
      {"Velocity: fixed value", "-1", 0x50, 0x3C, -1, 0, "You must enter a value between 0 and 127 !"},
      {"Velocity: fixed value", "70000", 0x50, 0x3C, -1, 0, "You must enter a value between 0 and 127 !"},
      {"Velocity: fixed value", "1e300", 0x50, 0x3C, -1, 0, "You must enter a value between 0 and 127 !"},
      {"Velocity: percent", "400", 127, 0x3C, 127, 0x3C, nullptr},
      {"Velocity: percent", "50", 25, 0x3C, 12, 0x3C, nullptr},
      {"Velocity: percent", "0", 100, 0x3C, 0, 0x3C, nullptr},
      {"Velocity: percent", "150", 80, 0x3C, 120, 0x3C, nullptr},
      {"Velocity: percent", "401", 25, 0x3C, -1, 0, "You must enter a value between 0 and 400 !"},
      {"Velocity: percent", "-70000", 25, 0x3C, -1, 0, "You must enter a value between 0 and 400 !"},
      {"Transpose", "12", 0x40, 120, 0x40, 127, nullptr},
      {"Transpose", "-24", 0x40, 30, 0x40, 16, nullptr},
      {"Transpose", "0", 0x40, 10, 0x40, 16, nullptr},
      {"Transpose", "-2.5", 0x40, 60, 0x40, 57, nullptr},
      {"Transpose", "octave", 0x40, 60, 0x40, 60, nullptr},
      {"Transpose", "99999", 0x40, 60, 0x40, 127, nullptr},
      {"Transpose", "-1e300", 0x40, 60, 0x40, 16, nullptr},
  };
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.answer);
    run(c);
    const toolkit::Color before = views::velocityColor(c.velocity);
    if (c.newVelocity < 0) {
      EXPECT_EQ(messages(), std::vector<std::string>{c.refusal});
      EXPECT_EQ(f.ui.messages()[0].title, "Error");
      EXPECT_EQ(f.ui.messages()[0].icon, toolkit::MsgIcon::Critical);
      EXPECT_EQ(f.song().notes.get(2, 1, 2), song::NoteEntry::note(0x90, c.key, c.velocity));
      EXPECT_FALSE(f.song().modified());
      continue;
    }
    EXPECT_TRUE(messages().empty());
    song::NoteEntry after = f.song().notes.get(2, 1, 2);
    EXPECT_EQ(after, song::NoteEntry::note(0x90, c.newKey, c.newVelocity));
    EXPECT_EQ(f.grid().text(2, kPianoNote1), song::noteLabel(c.newKey));
    // A new velocity shows in the text colour; a transposition keeps it.
    EXPECT_EQ(f.grid().foreColor(2, kPianoNote1),
              std::string(c.command) == "Transpose" ? before : views::velocityColor(c.newVelocity));
    EXPECT_EQ(stored(2, 1, 3), "stop");
    EXPECT_EQ(stored(2, 1, 4), "");
    EXPECT_EQ(f.grid().row(), 4);
    // Only a note that really changed makes the song differ from its file.
    EXPECT_EQ(f.song().modified(), c.newVelocity != c.velocity || c.newKey != c.key);
    EXPECT_TRUE(f.main().form.enabled());
  }
}

TEST_F(NoteRewrites, FixedVelocity0IsANoteOffInTheDeepestBlue) {
  run({"Velocity: fixed value", "0", 0x7F, 0x3C, 0, 0x3C, nullptr});
  EXPECT_EQ(f.song().notes.get(2, 1, 2).velocity(), 0);
  EXPECT_EQ(f.song().notes.get(2, 1, 2).message(), 0x003C90u);
  EXPECT_EQ(f.grid().foreColor(2, kPianoNote1), toolkit::rgb(0, 2, 255));
}

TEST_F(NoteRewrites, EachCommandAsksForItsNumberAndCancelChangesNothing) {
  struct Box {
    const char* command;
    const char* title;
    const char* prompt;
    const char* defaultText;
  } boxes[] = {
      {"Velocity: fixed value", "Velocity", "Notes fixed value (0-127)", "127"},
      {"Velocity: percent", "Velocity", "Percent of original notes velocity (0-400)", "100"},
      {"Transpose", "Transpose", "Level of transpose (12=1 octave) negative values accepted", "0"},
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.command);
    run({b.command, "", 0x40, 0x3C, 0, 0, nullptr});
    ASSERT_FALSE(f.ui.inputs().empty());
    EXPECT_EQ(f.ui.inputs().back().title, b.title);
    EXPECT_EQ(f.ui.inputs().back().prompt, b.prompt);
    EXPECT_EQ(f.ui.inputs().back().defaultText, b.defaultText);
    EXPECT_EQ(stored(2, 1, 2), "403C90");
    EXPECT_FALSE(f.song().modified());
    EXPECT_TRUE(messages().empty());
  }
}

TEST_F(NoteRewrites, TransposingADrumBlockChangesItsSounds) {
  note(1, 1, 5, 36, 0x60);
  note(1, 2, 6, 38, 0x60);
  select(5, kDrumNote1, 6, kDrumNote1 + 1);
  f.ui.answerInput("2");
  f.choose("Transpose");
  EXPECT_EQ(stored(1, 1, 5), "602699");
  EXPECT_EQ(stored(1, 2, 6), "602899");
}

}  // namespace
}  // namespace qz::test
