// Undo and redo through the program as a user drives it: every kind of edit
// is taken back to the whole song as it was, and brought back to the whole
// song as the edit left it; the Edit menu names the steps; the modified flag
// follows the place of the last save in the history.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "TrackerFixture.h"
#include "song/NoteText.h"
#include "toolkit/Keys.h"
#include "views/EffectSettingsView.h"

namespace qz::test {
namespace {

// The grid has one leading column and then nine per track: eight note columns and an effect
// column. Track 1 takes 1 to 9, so track 2 starts at 10.
constexpr int kPianoNote1 = 10;  // grid column of track 2's note column 1

// Everything the song holds, one item a line, so that two songs compare as
// texts and a difference names its place.
std::string songText(const editor::SongEditor& song) {
  const song::SongModel& m = song.model;
  std::ostringstream out;
  out << "tracks " << m.trackCount() << "\nlength " << m.length() << " '" << m.lengthText() << "'\ntempo '"
      << m.tempoText() << "'\nlines per beat '" << m.linesPerBeatText() << "'\nrecord step '"
      << m.recordStepText() << "'\n";
  for (const song::Bookmark& mark : m.bookmarks())
    out << "bookmark '" << mark.name << "' " << mark.line << "\n";
  for (int slot = 0; slot < song::kXgEffectSlots; ++slot) {
    out << "xg " << slot << " " << m.xgType(static_cast<song::XgEffectSlot>(slot)) << "\n";
  }
  for (int t = 1; t <= m.trackCount(); ++t) {
    const song::TrackRecord& r = m.trackRecord(t);
    out << "track " << t << " kind " << (r.kind == song::TrackKind::Drum) << " channel " << r.channel
        << " lsb " << r.bankLsb << " shown " << r.shownLane << " columns " << r.noteColumns << "\n";
    for (int e = 1; e <= song::kLaneCount; ++e) {
      const auto i = static_cast<std::size_t>(e);
      out << "lane " << t << "." << e << " active " << r.active[i] << " start '" << r.startValue[i]
          << "' show " << r.show[i] << "\n";
      for (int l = 1; l <= m.length(); ++l) {
        out << "value " << t << "." << e << "." << l << " " << m.lanes().value(t, e, l)
            << (m.lanes().key(t, e, l) ? "k" : "") << "\n";
      }
    }
    for (int c = 1; c <= song::kNoteColumns; ++c) {
      for (int l = 1; l <= m.length(); ++l) {
        const song::NoteEntry e = m.notes().get(t, c, l);
        if (!e.isEmpty()) out << "note " << t << "." << c << "." << l << " " << e.text() << "\n";
      }
    }
  }
  return out.str();
}

// The first line where two song texts part, or nothing when they are equal.
std::string firstDifference(const std::string& a, const std::string& b) {
  // Both texts are read in step, and one that ends first counts as "(end)" from there on: the
  // lines a and b against a alone give "b <> (end)".
  std::istringstream x(a), y(b);
  std::string lineA, lineB;
  while (true) {
    const bool moreA = static_cast<bool>(std::getline(x, lineA));
    const bool moreB = static_cast<bool>(std::getline(y, lineB));
    if (!moreA && !moreB) return {};
    // This must be set, because a getline that fails may leave the line from before in the string,
    // which could then look equal.
    if (!moreA) lineA = "(end)";
    if (!moreB) lineB = "(end)";
    if (lineA != lineB) return lineA + " <> " + lineB;
  }
}

// A started tracker with an instrument track, a few notes (one past line 40,
// so that a shorter song loses it), two bookmarks, saved as it stands.
class Editing {
 public:
  Editing() {
    f.start();
    f.choose("add instrument track");
    note(2, 1, 2, 0x3C, 0x50);
    note(2, 1, 3, 0x3E, 0x60);
    f.song().writeStop(2, 1, 4);
    note(2, 2, 40, 0x40, 0x70);
    addBookmark(5, "intro");
    addBookmark(9, "theme");
    f.grid().setCursor(1, kPianoNote1);
    f.song().clearModified();
    f.ui.clearMessages();
  }
  void note(int track, int column, int line, int key, int velocity) {
    const int status = 0x90 | f.song().track[static_cast<std::size_t>(track)].channel;
    f.song().writeNote(track, column, line, song::NoteEntry::note(status, key, velocity));
  }
  void addBookmark(int line, const std::string& name) {
    f.grid().setCursor(line, 1);
    f.ui.answerInput(name);
    f.main().addBookmarkButton.userPress();
  }
  void select(int line, int column, int toLine, int toColumn) {
    f.grid().userMouseDown(line, column);
    f.grid().userDragTo(toLine, toColumn);
    f.grid().userMouseUpAndClick(toolkit::Grid::kLeftButton, 0, 0);
  }
  void keyDown(int key) {
    f.grid().userKeyDown(key);
    f.ui.pump();
  }
  void keyUp(int key) {
    f.grid().userKeyUp(key);
    f.ui.pump();
  }
  void setLength(const char* lines) {
    f.main().settings.length.box.setText(lines);
    f.main().settings.length.check();
  }
  bool undoKeys() { return f.main().form.userShortcut(toolkit::key::Back, false, true); }
  bool redoKeys() { return f.main().form.userShortcut(toolkit::key::Back, true, true); }
  std::string text() const { return songText(song()); }
  const editor::SongEditor& song() const { return f.tracker->mainWindow().editor; }
  toolkit::MenuItem& undoItem() { return *f.main().menus.undo; }
  toolkit::MenuItem& redoItem() { return *f.main().menus.redo; }

  TrackerFixture f;
};

// The edit gets a song built anew and must end up as one step in the history, as a single undo has
// to restore the whole song.
struct StepCase {
  const char* name;
  const char* step;  // as the Edit menu names it
  std::function<void(Editing&)> edit;
};

TEST(Undo, EveryKindOfEditIsTakenBackAndBroughtBackWhole) {
  const StepCase cases[] = {
      {"a note typed on the PC keyboard", "note",
       [](Editing& e) {
         e.f.grid().setCursor(6, kPianoNote1);
         e.f.main().recordButton.userPress();
         e.keyDown('Q');
         e.keyUp('Q');
       }},
      {"a note from the MIDI keyboard, in a new column", "note",
       [](Editing& e) {
         e.f.grid().setCursor(7, kPianoNote1 + 4);
         e.f.main().recordButton.userPress();
         ASSERT_TRUE(e.f.midi->injectFromThread(0, 0x603C90));
         e.f.ui.pump();
       }},
      {"a note deleted", "delete",
       [](Editing& e) {
         e.f.grid().setCursor(2, kPianoNote1);
         e.keyDown(toolkit::key::Delete);
       }},
      {"a stop written", "stop",
       [](Editing& e) {
         e.f.grid().setCursor(2, kPianoNote1);
         e.keyDown(toolkit::key::Back);
       }},
      {"cut", "cut",
       [](Editing& e) {
         e.select(2, kPianoNote1, 4, kPianoNote1 + 1);
         e.f.choose("Cut");
       }},
      {"paste", "paste",
       [](Editing& e) {
         e.select(2, kPianoNote1, 4, kPianoNote1 + 1);
         e.f.choose("Copy");
         e.f.grid().setCursor(30, kPianoNote1 + 3);
         e.f.choose("Paste");
       }},
      {"velocity", "velocity",
       [](Editing& e) {
         e.select(2, kPianoNote1, 3, kPianoNote1);
         e.f.ui.answerInput("64");
         e.f.choose("Velocity: fixed value");
       }},
      {"transpose", "transpose",
       [](Editing& e) {
         e.select(1, kPianoNote1, 64, kPianoNote1 + 7);
         e.f.ui.answerInput("12");
         e.f.choose("Transpose");
       }},
      {"an effect value typed and its interpolation", "effect value",
       [](Editing& e) {
         e.f.grid().userClick(9, kPianoNote1);
         e.f.grid().userClick(9, views::effectColumnOf(2));
         const std::size_t shown = e.f.grid().text(9, views::effectColumnOf(2)).size();
         for (std::size_t i = 0; i < shown; ++i) e.f.grid().userChar(toolkit::key::Back);
         e.f.grid().userChar('5');
         e.f.grid().userChar('0');
         e.f.grid().userChar('\r');
       }},
      {"a lane's Active", "Active",
       [](Editing& e) { e.f.main().song.effects.userClick(song::kChorus, views::activeColumnOf(2)); }},
      {"a lane's start value", "start value",
       [](Editing& e) {
         e.f.ui.answerInput("100");
         e.f.main().song.effects.userClick(song::kPan, views::activeColumnOf(2) + 1);
       }},
      {"the lane shown", "Show",
       [](Editing& e) { e.f.main().song.effects.userClick(song::kPan, views::showColumnOf(2)); }},
      {"an instrument chosen", "instrument",
       [](Editing& e) {
         e.f.main().song.effects.userClick(song::kInstrument, views::activeColumnOf(2) + 1);
         instruments::InstrumentDialog& dialog = e.f.tracker->instruments().instrumentDialog;
         dialog.instrumentTable.userClick(5, 3);
         dialog.instrumentTable.userLeave();
         dialog.okButton.userClick();
       }},
      {"a drum kit chosen", "drum kit",
       [](Editing& e) {
         e.f.main().song.effects.userClick(song::kInstrument, views::activeColumnOf(1) + 1);
         instruments::DrumDialog& dialog = e.f.tracker->instruments().drumDialog;
         dialog.kitList.userSelect(2);
         dialog.okButton.userClick();
       }},
      {"a track added", "add track", [](Editing& e) { e.f.choose("add instrument track"); }},
      {"a track deleted with its notes", "delete track", [](Editing& e) { e.f.choose("del last track"); }},
      {"a shorter song", "length", [](Editing& e) { e.setLength("16"); }},
      {"a longer song", "length", [](Editing& e) { e.setLength("100"); }},
      {"tempo", "tempo", [](Editing& e) { e.f.main().settings.tempo.box.setText("150"); }},
      {"lines per beat", "lines per beat",
       [](Editing& e) { e.f.main().settings.linesPerBeat.box.setText("3"); }},
      {"record step", "record step", [](Editing& e) { e.f.main().settings.recordStep.box.setText("2"); }},
      {"a bookmark added", "add bookmark", [](Editing& e) { e.addBookmark(20, "bridge"); }},
      {"a bookmark deleted before another", "delete bookmark",
       [](Editing& e) {
         e.f.main().bookmark.userSelect(0);
         e.f.main().deleteBookmarkButton.userPress();
       }},
      {"an XG effect type", "XG effect", [](Editing& e) { e.f.main().reverb.userSelect(3); }},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    Editing e;
    const std::string before = e.text();
    c.edit(e);
    if (e.f.tracker->transport().stepRecording()) e.f.main().recordButton.userPress();
    const std::string after = e.text();
    ASSERT_NE(firstDifference(before, after), "") << "the edit changed nothing";
    EXPECT_TRUE(e.f.ui.messages().empty()) << e.f.ui.messages()[0].text;
    EXPECT_EQ(e.undoItem().caption(), std::string("Undo ") + c.step);
    EXPECT_TRUE(e.undoItem().enabled());
    EXPECT_TRUE(e.song().modified());

    EXPECT_TRUE(e.undoKeys());
    EXPECT_EQ(firstDifference(before, e.text()), "");
    EXPECT_FALSE(e.song().modified()) << "back where it was saved";
    EXPECT_EQ(e.redoItem().caption(), std::string("Redo ") + c.step);
    // The grids show the song as it is again.
    EXPECT_EQ(e.f.grid().rows(), e.song().length() + 1);
    EXPECT_EQ(e.f.grid().cols(), 1 + 9 * e.song().trackCount());
    EXPECT_EQ(e.f.grid().text(2, kPianoNote1), "C  5");
    EXPECT_EQ(e.f.main().settings.tempo.box.text(), e.song().model.tempoText());
    EXPECT_EQ(e.f.main().settings.length.box.text(), e.song().model.lengthText());
    EXPECT_EQ(e.f.main().bookmark.count(), 2);
    EXPECT_EQ(e.f.main().bookmark.items()[0].text, "intro");

    EXPECT_TRUE(e.redoKeys());
    EXPECT_EQ(firstDifference(after, e.text()), "");
    EXPECT_TRUE(e.song().modified());
    EXPECT_EQ(e.f.grid().rows(), e.song().length() + 1);
    EXPECT_EQ(e.f.grid().cols(), 1 + 9 * e.song().trackCount());
  }
}

TEST(Undo, ARealtimeTakeIsOneStepThatWaitsForTheTakeToEnd) {
  Editing e;
  e.f.main().settings.realtimeRecord.userClick();
  edit::RealtimeDialog& dialog = e.f.tracker->realtimeDialog();
  dialog.beatsBeforeStart.box.userTypeText("0");
  dialog.okButton.userClick();
  const std::string before = e.text();
  e.f.grid().setCursor(10, kPianoNote1 + 2);
  e.f.midi->setTime(1000);
  e.f.main().recordButton.userPress();
  // Time moves a millisecond at a time and the queue is pumped after each, so work due at a given
  // moment runs then, not in one lump at the end.
  auto runFor = [&](std::uint32_t ms) {
    for (std::uint32_t i = 0; i < ms; ++i) {
      e.f.midi->advance(1);
      e.f.ui.pump();
    }
  };
  // At tempo 120 and 4 lines a beat, a line lasts 60000 / 120 / 4 = 125 ms. The notes come after
  // 130 and 390 ms, far enough apart to fall on different lines.
  runFor(130);
  ASSERT_TRUE(e.f.midi->injectFromThread(0, 0x503090));
  runFor(260);
  ASSERT_TRUE(e.f.midi->injectFromThread(0, 0x603290));
  e.f.ui.pump();
  ASSERT_TRUE(e.f.tracker->transport().realtime().recording());
  EXPECT_FALSE(e.undoItem().enabled()) << "the take is still open";
  EXPECT_TRUE(e.undoKeys());  // the keys are Undo's, which waits
  EXPECT_TRUE(e.f.tracker->transport().realtime().recording());

  e.f.main().recordButton.userPress();
  e.f.ui.pump();
  const std::string after = e.text();
  ASSERT_NE(firstDifference(before, after), "");
  EXPECT_EQ(e.undoItem().caption(), "Undo recording");
  EXPECT_TRUE(e.undoItem().enabled());
  // The item is found by its present caption, so choosing it checks the step's name along with the
  // undo. With another step next in line, choose() would return false.
  EXPECT_TRUE(e.f.choose("Undo recording"));
  EXPECT_EQ(firstDifference(before, e.text()), "") << "both notes go in one step";
  EXPECT_TRUE(e.f.choose("Redo recording"));
  EXPECT_EQ(firstDifference(after, e.text()), "");
}

TEST(Undo, TheEditMenuNamesTheStepsAndGreysWhatCannotBeDone) {
  {
    TrackerFixture fresh;
    fresh.start();
    const shell::MainWindow::Menus& m = fresh.main().menus;
    EXPECT_EQ(m.undo->caption(), "Undo");
    EXPECT_FALSE(m.undo->enabled()) << "the song the program starts with has no history";
    EXPECT_EQ(m.redo->caption(), "Redo");
    EXPECT_FALSE(m.redo->enabled());
    EXPECT_EQ(m.undo->shortcut().text, "Alt+Backspace");
    EXPECT_EQ(m.redo->shortcut().text, "Shift+Alt+Backspace");
    EXPECT_FALSE(fresh.song().modified());
  }
  Editing e;

  e.f.main().settings.tempo.box.setText("140");
  e.f.main().settings.tempo.box.setText("150");
  EXPECT_EQ(e.undoItem().caption(), "Undo tempo");
  EXPECT_TRUE(e.f.choose("Undo tempo"));
  EXPECT_EQ(e.song().model.tempoText(), "140");
  EXPECT_EQ(e.redoItem().caption(), "Redo tempo");
  EXPECT_TRUE(e.redoItem().enabled());
  EXPECT_TRUE(e.f.choose("Undo tempo"));
  EXPECT_EQ(e.song().model.tempoText(), "120");
  EXPECT_EQ(e.undoItem().caption(), "Undo add bookmark");
  EXPECT_TRUE(e.f.choose("Redo tempo"));
  EXPECT_TRUE(e.f.choose("Redo tempo"));
  EXPECT_EQ(e.song().model.tempoText(), "150");
  EXPECT_EQ(e.redoItem().caption(), "Redo");
  EXPECT_FALSE(e.redoItem().enabled());
  // Shift+Backspace alone, or Alt+Backspace in a window without the menu,
  // is no shortcut.
  EXPECT_FALSE(e.f.main().form.userShortcut(toolkit::key::Back, true, false));
}

TEST(Undo, ANewEditAfterAnUndoDropsWhatCouldBeRedone) {
  Editing e;
  const std::string start = e.text();
  e.f.main().settings.tempo.box.setText("140");
  e.addBookmark(12, "verse");
  const std::string withBoth = e.text();
  EXPECT_TRUE(e.undoKeys());
  // After the undo the bookmark's step is still there to redo, and this edit takes its place.
  // Hence two undos reach the start, and two redos reach the end with record step 3 and without
  // "verse".
  e.f.main().settings.recordStep.box.setText("3");
  EXPECT_FALSE(e.redoItem().enabled());
  EXPECT_FALSE(e.f.choose("Redo add bookmark"));
  EXPECT_EQ(e.undoItem().caption(), "Undo record step");
  EXPECT_TRUE(e.undoKeys());
  EXPECT_TRUE(e.undoKeys());
  EXPECT_EQ(firstDifference(start, e.text()), "");
  EXPECT_TRUE(e.redoKeys());
  EXPECT_TRUE(e.redoKeys());
  EXPECT_FALSE(e.redoItem().enabled());
  EXPECT_EQ(e.song().model.bookmarks().size(), 2u) << "the bookmark's step was dropped";
  EXPECT_EQ(e.song().model.recordStepText(), "3");
  EXPECT_NE(firstDifference(withBoth, e.text()), "");
}

TEST(Undo, TheModifiedFlagFollowsThePlaceOfTheLastSave) {
  Editing e;
  e.f.main().settings.tempo.box.setText("140");
  // The flag tells whether the history stands at the saved place: 120 and 150 lie on either side
  // of the saved 140, so leaving it in either direction sets the flag.
  e.f.song().clearModified();  // saved here
  e.f.main().settings.tempo.box.setText("150");
  EXPECT_TRUE(e.song().modified());
  EXPECT_TRUE(e.undoKeys());
  EXPECT_FALSE(e.song().modified());
  EXPECT_TRUE(e.undoKeys());
  EXPECT_TRUE(e.song().modified()) << "before the save";
  EXPECT_TRUE(e.redoKeys());
  EXPECT_FALSE(e.song().modified());
  EXPECT_TRUE(e.redoKeys());
  EXPECT_TRUE(e.song().modified());

  // A song that differs from any file stays modified whatever the history.
  e.f.song().clearModified();
  e.f.song().markModified();
  EXPECT_TRUE(e.song().modified());
  e.f.song().clearModified();
  EXPECT_FALSE(e.song().modified());
}

TEST(Undo, ANewSongStartsANewHistory) {
  Editing e;
  e.f.main().settings.tempo.box.setText("140");
  e.f.ui.answerMessages({toolkit::MsgResult::No});
  EXPECT_TRUE(e.f.choose("New"));
  EXPECT_FALSE(e.undoItem().enabled());
  EXPECT_FALSE(e.undoKeys() && e.undoItem().enabled());
  EXPECT_EQ(e.song().model.tempoText(), "120");
  EXPECT_FALSE(e.song().modified());
}

TEST(Undo, TheCursorAndTheViewGoWhereTheStepHappened) {
  Editing e;
  e.setLength("400");
  e.f.grid().setCursor(300, kPianoNote1 + 5);
  e.keyDown(toolkit::key::Back);  // a stop on line 300
  e.f.grid().setCursor(1, 1);
  e.f.grid().setTopRow(1);
  EXPECT_TRUE(e.undoKeys());
  EXPECT_EQ(e.f.grid().row(), 300);
  EXPECT_EQ(e.f.grid().col(), kPianoNote1 + 5);
  EXPECT_LE(e.f.grid().topRow(), 300);
  EXPECT_GT(e.f.grid().topRow() + e.f.grid().visibleRows(), 300);
  e.f.grid().setCursor(1, 1);
  EXPECT_TRUE(e.redoKeys());
  EXPECT_EQ(e.f.grid().row(), 300);
  EXPECT_EQ(e.f.song().notes.get(2, 6, 300).text(), "stop");
}

TEST(Undo, ALengthUndoneDuringPlaybackLetsItPlayOnToTheNewEnd) {
  Editing e;
  e.setLength("100");
  e.f.grid().setCursor(90, kPianoNote1);
  e.f.main().playButton.userPress();
  ASSERT_TRUE(e.f.tracker->player().playing());
  EXPECT_TRUE(e.undoKeys());
  EXPECT_EQ(e.song().length(), 64);
  // 2000 steps of 1 ms are 16 lines of 125 ms. The limit ends the loop if playback does not stop
  // by itself, and the check below then fails.
  for (int i = 0; i < 2000 && e.f.tracker->player().playing(); ++i) {
    e.f.midi->advance(1);
    e.f.ui.pump();
  }
  EXPECT_FALSE(e.f.tracker->player().playing()) << "the last line of the shorter song ends it";
  EXPECT_TRUE(e.f.ui.messages().empty());
}

// A value typed into an effect cell and not yet entered when Undo or Redo
// comes is dropped: it never becomes a step of its own (which would drop
// what could be redone), never lands on a line or track the step takes
// away, and never hides a change behind the step applied.
TEST(Undo, AValueTypedButNotEnteredIsDroppedByUndoAndRedo) {
  struct Case {
    const char* what;
    std::function<void(Editing&)> setUp;  // then saved
    std::function<void(Editing&)> step;
    int track, line;  // typed into after the step
  } cases[] = {
      {"a longer song, typed below the old end", [](Editing&) {}, [](Editing& e) { e.setLength("100"); }, 2,
       90},
      {"a longer song, typed below the old end of track 10 showing Pitch",
       [](Editing& e) {
         while (e.f.song().trackCount() < song::kMaxTracks) e.f.choose("add instrument track");
         e.f.main().song.effects.userClick(song::kPitch, views::showColumnOf(song::kMaxTracks));
       },
       [](Editing& e) { e.setLength("100"); }, song::kMaxTracks, 90},
      {"the last track deleted, typed into the one before",
       [](Editing& e) { e.f.choose("add instrument track"); },
       [](Editing& e) { e.f.choose("del last track"); }, 2, 5},
      {"a stop written, typed above it", [](Editing&) {},
       [](Editing& e) {
         e.f.grid().setCursor(20, kPianoNote1);
         e.keyDown(toolkit::key::Back);
       },
       2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Editing e;
    c.setUp(e);
    e.f.song().clearModified();
    const std::string before = e.text();
    c.step(e);
    const std::string after = e.text();
    const auto typeWithoutEnter = [&] {
      const int col = views::effectColumnOf(c.track);
      e.f.grid().userClick(c.line, col - 8);
      e.f.grid().userClick(c.line, col);
      e.f.grid().userChar('7');
    };

    typeWithoutEnter();
    ASSERT_TRUE(e.undoKeys());
    EXPECT_EQ(firstDifference(e.text(), before), "");
    EXPECT_FALSE(e.song().modified()) << "back at the saved song";
    EXPECT_TRUE(e.f.tracker->effectEntry().state() != effects::EntryState::Typing);
    ASSERT_TRUE(e.redoItem().enabled()) << "the step can still be redone";

    if (c.line <= e.song().length() && c.track <= e.song().trackCount()) typeWithoutEnter();
    ASSERT_TRUE(e.redoKeys());
    EXPECT_EQ(firstDifference(e.text(), after), "");
    EXPECT_TRUE(e.song().modified());
    ASSERT_TRUE(e.undoKeys());
    EXPECT_EQ(firstDifference(e.text(), before), "");
    EXPECT_TRUE(e.f.ui.messages().empty());
  }
}

// Random command sequences, each command through the program as a user
// gives it: undone to the start, every song on the way is the one before
// its command, and redone to the end, the one after. A command that makes
// no step must have left the song as it was, or its change would escape
// undo.
TEST(Undo, RandomCommandsUndoneToTheStartAndRedoneToTheEnd) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Editing e;
    std::mt19937 rng(seed);
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto anyLine = [&] { return 1 + below(e.song().length()); };
    auto anyTrack = [&] { return 1 + below(e.song().trackCount()); };
    auto anyNoteColumn = [&](int track) { return views::firstColumnOf(track) + below(song::kNoteColumns); };
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"note",
         [&] {
           const int t = anyTrack();
           e.f.grid().setCursor(anyLine(), anyNoteColumn(t));
           e.f.main().recordButton.userPress();
           const int key = "QWERTYU"[below(7)];
           e.keyDown(key);
           e.keyUp(key);
           e.f.main().recordButton.userPress();
         }},
        {"stop",
         [&] {
           e.f.grid().setCursor(anyLine(), anyNoteColumn(anyTrack()));
           e.keyDown(toolkit::key::Back);
         }},
        {"delete",
         [&] {
           e.f.grid().setCursor(anyLine(), anyNoteColumn(anyTrack()));
           e.keyDown(toolkit::key::Delete);
         }},
        {"effect value",
         [&] {
           const int t = anyTrack(), line = anyLine(), col = views::effectColumnOf(t);
           e.f.grid().userClick(line, col - 8);
           e.f.grid().userClick(line, col);
           const std::size_t shown = e.f.grid().text(line, col).size();
           for (std::size_t i = 0; i < shown; ++i) e.f.grid().userChar(toolkit::key::Back);
           for (char c : std::to_string(below(128))) e.f.grid().userChar(c);
           e.f.grid().userChar('\r');
         }},
        {"shown lane",
         [&] {
           e.f.main().song.effects.userClick(song::kVolume + below(song::kLaneCount - 1),
                                             views::showColumnOf(anyTrack()));
         }},
        {"paste",
         [&] {
           const int t = anyTrack(), line = anyLine(), col = anyNoteColumn(t);
           e.select(line, col, std::min(e.song().length(), line + below(6)), col);
           e.f.choose("Copy");
           e.f.grid().setCursor(anyLine(), anyNoteColumn(t));
           e.f.choose("Paste");
           e.f.ui.clearMessages();  // no room to paste, now and then
         }},
        {"transpose",
         [&] {
           const int t = anyTrack(), col = views::firstColumnOf(t);
           e.select(1, col, e.song().length(), col + song::kNoteColumns - 1);
           e.f.ui.answerInput(std::to_string(below(25) - 12));
           e.f.choose("Transpose");
         }},
        {"add track", [&] { e.f.choose("add instrument track"); }},
        {"delete track", [&] { e.f.choose("del last track"); }},
        {"length", [&] { e.setLength(std::to_string(2 + below(150)).c_str()); }},
        {"tempo", [&] { e.f.main().settings.tempo.box.setText(std::to_string(30 + below(200))); }},
    };
    std::vector<std::string> states{e.text()};
    const std::size_t stepsBefore = e.song().history().stepCount();
    for (int i = 0; i < 40; ++i) {
      const auto& [name, command] =
          commands[static_cast<std::size_t>(below(static_cast<int>(commands.size())))];
      SCOPED_TRACE(std::string("command ") + std::to_string(i) + ": " + name);
      command();
      e.f.ui.clearMessages();
      if (e.song().history().stepCount() - stepsBefore > states.size() - 1) {
        states.push_back(e.text());
      } else {
        ASSERT_EQ(firstDifference(e.text(), states.back()), "") << "a change that no step holds";
      }
    }
    for (std::size_t i = states.size() - 1; i > 0; --i) {
      ASSERT_TRUE(e.undoKeys());
      ASSERT_EQ(firstDifference(e.text(), states[i - 1]), "") << "undone to step " << i - 1;
    }
    for (std::size_t i = 1; i < states.size(); ++i) {
      ASSERT_TRUE(e.redoKeys());
      ASSERT_EQ(firstDifference(e.text(), states[i]), "") << "redone to step " << i;
    }
  }
}

}  // namespace
}  // namespace qz::test
