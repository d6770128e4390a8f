// Saving and opening songs through the File menu, as a user does: what a
// saved file holds line by line, and that a song comes back from its file
// exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "HandMadeSong.h"
#include "SongFiles.h"
#include "edit/Bookmarks.h"
#include "midi-output/MidiRecords.h"

namespace qz::test {
namespace {

using views::effectColumnOf;
using views::firstColumnOf;

void saveAs(TrackerFixture& f, const std::string& path) {
  f.ui.answerFileDialog(path);
  ASSERT_TRUE(f.choose("Save as"));
}

void open(TrackerFixture& f, const std::string& path) {
  f.ui.answerFileDialog(path);
  ASSERT_TRUE(f.choose("Open"));
}

TEST(SongFile, TheStartUpSongSavesAs1456Lines) {
  TrackerFixture f;
  f.start();
  const std::string path = f.folder() + "/empty.qzn";
  saveAs(f, path);

  std::vector<std::string> lines = crlfLines(readBytes(path));
  ASSERT_EQ(lines.size(), 1456u);
  const std::vector<std::string> head = {"2.0", " 1 ", " 65 ", "1",   "120", "64",
                                         "4",   " 0 ", " 0 ",  "yes", "no"};
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 11), head);
  // Start values of rows 1 to 11, then the Show column.
  const std::vector<std::string> startValues = {"standard 1", "127", "64", "1",  "64", "40",
                                                "1",          "1",   "64", "64", "64"};
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 20, lines.begin() + 31), startValues);
  EXPECT_EQ(lines[31], "no");
  EXPECT_EQ(lines[32], "yes");
  EXPECT_EQ(lines[42], " 0 ");  // note column count
  EXPECT_EQ(lines[43], " 9 ");  // the drum track's channel
  EXPECT_EQ(lines[44], " 0 ");  // program 0 ...
  EXPECT_EQ(lines[45], "-1 ");  // ... keyed on line 1
  EXPECT_EQ(lines[46], " 0 ");
  EXPECT_EQ(lines[47], " 0 ");
  EXPECT_EQ(lines[44 + 128], " 127 ");  // Volume, line 1
  const std::vector<std::string> tail = {" 2 ", " 0 ", " 0 ", " 0 "};
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()), tail);

  EXPECT_FALSE(f.song().modified());
  EXPECT_EQ(f.tracker->fileCommands().fileName(), path);
  EXPECT_FALSE(std::filesystem::exists(path + ".saving"));
  EXPECT_TRUE(f.ui.messages().empty());
}

// A song that uses every part of the file: ten tracks, every note column
// with notes and stops, every lane keyed, lanes switched on and shown, bank
// LSBs, XG effect types, bookmarks and changed settings.
void buildFullSong(TrackerFixture& f) {
  shell::MainWindow& w = f.main();
  editor::SongEditor& s = f.song();
  for (int t = 2; t <= 10; ++t) f.choose("add instrument track");
  w.settings.length.box.setText("100");
  w.settings.length.check();
  w.settings.tempo.box.setText("90");
  w.settings.linesPerBeat.box.setText("3");
  w.settings.recordStep.box.setText("2");
  for (int t = 1; t <= 10; ++t) {
    int channel = s.track[static_cast<std::size_t>(t)].channel;
    for (int k = 1; k <= (t == 1 ? 8 : std::min(8, t - 1)); ++k) {
      for (int l = k; l <= 100; l += 5 + t) {
        s.writeNote(t, k, l,
                    song::NoteEntry::note(0x90 | channel, 24 + (l + 3 * k + t) % 100, (l * 7 + k) % 128));
        if (l + 2 <= 100) s.writeStop(t, k, l + 2);
      }
    }
    s.track[static_cast<std::size_t>(t)].bankLsb = 3 * t;
    for (int e = 1; e <= song::kLaneCount; ++e) {
      for (int l = 1; l <= 100; ++l) {
        s.model.setLaneValue(t, e, l, (t * 13 + e * 7 + l) % 128);
        s.model.setLaneKey(t, e, l, l == 1 || (l + e) % 9 == 0);
      }
    }
    // Switch a lane on (Active) and show another (Show).
    f.main().song.effects.userClick(1 + t % 10 + 1, 3 * t - 2);
    f.main().song.effects.userClick(2 + (t + 3) % 10, 3 * t);
  }
  f.main().song.tracks.setCursor(7, 3);
  f.ui.answerInput("verse");
  w.addBookmarkButton.userPress();
  f.main().song.tracks.setCursor(42, 3);
  f.ui.answerInput("chorus");
  w.addBookmarkButton.userPress();
  f.ui.answerInput("chorus");
  w.addBookmarkButton.userPress();
  w.reverb.userSelect(7);
  w.chorus.userSelect(10);
  w.variation.userSelect(22);
  ASSERT_TRUE(f.ui.messages().empty()) << f.ui.messages()[0].text;
}

TEST(SongFile, SaveOpenSaveGivesTheSameBytes) {
  TrackerFixture f;
  f.start();
  buildFullSong(f);
  const std::string first = f.folder() + "/full.qzn";
  saveAs(f, first);
  const std::string before = songText(f);

  TrackerFixture g;
  g.start();
  g.midi->clearRecords();
  open(g, first);
  ASSERT_TRUE(g.ui.messages().empty()) << g.ui.messages()[0].text;
  EXPECT_EQ(songText(g), before);
  const std::string second = g.folder() + "/again.qzn";
  saveAs(g, second);
  EXPECT_EQ(readBytes(second), readBytes(first));
}

TEST(SongFile, AnOpenedSongShowsItsNotesLanesAndSettings) {
  TrackerFixture f;
  f.start();
  buildFullSong(f);
  const std::string path = f.folder() + "/full.qzn";
  saveAs(f, path);

  TrackerFixture g;
  g.start();
  g.midi->clearRecords();
  open(g, path);
  editor::SongEditor& s = g.song();
  toolkit::Grid& grid = g.grid();
  ASSERT_EQ(s.trackCount(), 10);
  EXPECT_EQ(grid.rows(), 101);
  EXPECT_EQ(grid.cols(), 91);
  EXPECT_EQ(grid.text(100, 0), "63");
  EXPECT_EQ(grid.backColor(4, 0), views::kBeatColor);  // 3 lines per beat
  EXPECT_EQ(grid.backColor(5, 0), toolkit::kDefaultColor);
  EXPECT_EQ(g.main().settings.durationLabel.text(), " 0:22");

  // A note cell shows its label in its velocity's colour, a stop reads "stop".
  song::NoteEntry note = s.notes.get(4, 2, 2);
  ASSERT_TRUE(note.isNote());
  EXPECT_EQ(grid.text(2, firstColumnOf(4) + 1), song::noteLabel(note.noteNumber()));
  EXPECT_EQ(grid.foreColor(2, firstColumnOf(4) + 1), views::velocityColor(note.velocity()));
  EXPECT_EQ(grid.text(4, firstColumnOf(4) + 1), "stop");
  EXPECT_EQ(s.track[4].noteColumns, 3);

  // Every effect column shows the track's shown lane, key lines in red.
  for (int t = 1; t <= 10; ++t) {
    int lane = s.track[static_cast<std::size_t>(t)].shownLane;
    EXPECT_EQ(lane, 2 + (t + 3) % 10) << t;
    EXPECT_EQ(grid.text(18, effectColumnOf(t)), std::to_string(s.lanes.value(t, lane, 18))) << t;
    EXPECT_EQ(grid.foreColor(1, effectColumnOf(t)), views::kKeyValueColor);
    EXPECT_TRUE(s.track[static_cast<std::size_t>(t)].active[static_cast<std::size_t>(1 + t % 10 + 1)]) << t;
  }
  EXPECT_EQ(g.main().settings.tempo.value(), 90);
  EXPECT_EQ(g.main().settings.length.value(), 100);
  EXPECT_EQ(g.main().settings.recordStep.box.text(), "2");
  EXPECT_EQ(g.main().bookmark.count(), 3);
  EXPECT_EQ(g.main().bookmark.items()[0].text, "verse");
  EXPECT_EQ(g.main().bookmark.items()[0].data, 7);
  EXPECT_EQ(g.main().bookmark.items()[1].data, 42);
  EXPECT_EQ(g.main().bookmark.selected(), -1);

  // The effect types and every track's sound went to the synthesizer.
  std::vector<Sent> sent = sentInOrder(*g.midi);
  auto sentOnce = [&](const Sent& m) { return std::count(sent.begin(), sent.end(), m); };
  EXPECT_EQ(sentOnce(longMsg({0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 0x04, 0x00, 0xF7})), 1);  // Plate
  EXPECT_EQ(sentOnce(longMsg({0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x40, 0x4E, 0x00, 0xF7})), 1);  // Auto Wah
  EXPECT_EQ(sentOnce(shortMsg(0x0F20B3)), 1);  // track 5 on channel 3: bank LSB 15
  EXPECT_EQ(g.main().variation.selected(), 22);

  EXPECT_EQ(grid.row(), 1);
  EXPECT_EQ(grid.col(), 1);
  EXPECT_EQ(s.currentTrack(), 1);
  EXPECT_FALSE(s.modified());
  EXPECT_FALSE(s.opening());
  EXPECT_EQ(g.tracker->fileCommands().fileName(), path);
  EXPECT_FALSE(g.main().progress.form.visible());
  EXPECT_TRUE(g.main().form.enabled());
}

TEST(SongFile, NothingOfTheSongBeforeRemains) {
  TrackerFixture f;
  f.start();
  buildFullSong(f);
  const std::string full = f.folder() + "/full.qzn";
  saveAs(f, full);
  f.choose("New");
  f.main().settings.tempo.box.setText("100");
  const std::string small = f.folder() + "/small.qzn";
  saveAs(f, small);

  TrackerFixture once;
  once.start();
  open(once, small);
  TrackerFixture afterLong;
  afterLong.start();
  open(afterLong, full);
  open(afterLong, small);
  EXPECT_EQ(songText(afterLong), songText(once));
  EXPECT_EQ(afterLong.main().bookmark.count(), 0);
  EXPECT_EQ(afterLong.grid().text(8, firstColumnOf(1)), "");
}

TEST(SongFile, PathsWithCharactersBeyondAscii) {
  TrackerFixture f;
  f.start();
  f.choose("add instrument track");
  const std::string folder = f.folder() + "/Lieder \xc3\xa4 \xc3\xa9t\xc3\xa9";
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/S\xc3\xbc\xc3\x9f.qzn";
  saveAs(f, path);
  TrackerFixture g;
  g.start();
  open(g, path);
  EXPECT_TRUE(g.ui.messages().empty());
  EXPECT_EQ(g.song().trackCount(), 2);
}

TEST(SongFile, OtherLineEndsAndQzbFilesReadTheSame) {
  TrackerFixture f;
  f.start();
  buildFullSong(f);
  const std::string path = f.folder() + "/full.qzn";
  saveAs(f, path);
  std::string bytes = readBytes(path), lf, cr;
  for (char c : bytes) {
    if (c != '\r') lf += c;
    if (c != '\n') cr += c;
  }
  writeBytes(f.folder() + "/lf.qzb", lf);
  writeBytes(f.folder() + "/cr.qzn", cr);

  TrackerFixture crlf;
  crlf.start();
  open(crlf, path);
  for (const char* name : {"/lf.qzb", "/cr.qzn"}) {
    TrackerFixture other;
    other.start();
    open(other, f.folder() + name);
    EXPECT_TRUE(other.ui.messages().empty()) << name;
    EXPECT_EQ(songText(other), songText(crlf)) << name;
  }
}

// "Velocity: fixed value" 0 on the lowest notes gives note texts of a
// single velocity digit; each must read back as the note it was.
TEST(SongFile, Velocity0NotesBelowNote16ReadBack) {
  TrackerFixture f;
  f.start();
  const int notes[] = {0, 1, 12, 15, 16, 60, 127};
  const char* const written[] = {"00099", "00199", "00C99", "00F99", "01099", "03C99", "07F99"};
  for (int i = 0; i < 7; ++i) f.song().writeNote(1, 1, i + 1, song::NoteEntry::note(0x99, notes[i], 100));
  f.grid().userMouseDown(1, firstColumnOf(1));
  f.grid().userDragTo(7, firstColumnOf(1));
  f.grid().userMouseUpAndClick(toolkit::Grid::kLeftButton, 0, 0);
  f.ui.answerInput("0");
  ASSERT_TRUE(f.choose("Velocity: fixed value"));
  const std::string path = f.folder() + "/soft.qzn";
  saveAs(f, path);
  std::vector<std::string> lines = crlfLines(readBytes(path));
  // The note column count, then its 64 lines.
  ASSERT_EQ(lines[42], " 1 ");
  for (int i = 0; i < 7; ++i) EXPECT_EQ(lines[43 + static_cast<std::size_t>(i)], written[i]) << notes[i];

  TrackerFixture g;
  g.start();
  open(g, path);
  ASSERT_TRUE(g.ui.messages().empty()) << g.ui.messages()[0].text;
  EXPECT_EQ(songText(g), songText(f));
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(g.song().notes.get(1, 1, i + 1), song::NoteEntry::note(0x99, notes[i], 0));
}

// Earlier saves wrote a velocity-0 note without leading zeros, so a note
// below 16 took three characters and note 0 two.
TEST(SongFile, ShortVelocity0NoteTextsOfEarlierSavesAreRead) {
  struct Case {
    const char* text;
    int note, status;
  } cases[] = {{"90", 0, 0x90},   {"99", 0, 0x99},   {"190", 1, 0x90},
               {"C90", 12, 0x90}, {"F9F", 15, 0x9F}, {"3C90", 60, 0x90}};
  for (const Case& c : cases) {
    HandMadeSong file(Layout::V20, "2.0");
    file.lines[file.at["first note"]] = c.text;
    TrackerFixture f;
    f.start();
    const std::string path = f.folder() + "/earlier.qzn";
    writeBytes(path, file.bytes());
    open(f, path);
    ASSERT_TRUE(f.ui.messages().empty()) << c.text << ": " << f.ui.messages()[0].text;
    EXPECT_EQ(f.song().notes.get(1, 1, 1), song::NoteEntry::note(c.status, c.note, 0)) << c.text;
    EXPECT_EQ(f.grid().text(1, firstColumnOf(1)), song::noteLabel(c.note)) << c.text;
    EXPECT_EQ(f.grid().foreColor(1, firstColumnOf(1)), views::velocityColor(0)) << c.text;
  }
}

// The song is shortened under a bookmark, which stays in the list (a jump
// to it goes to the last line); saved, the song opens with it, as do files
// that earlier versions wrote with such bookmarks.
TEST(SongFile, ABookmarkPastTheEndOfAShortenedSongIsKept) {
  TrackerFixture f;
  f.start();
  shell::MainWindow& w = f.main();
  f.grid().setCursor(60, 1);
  f.ui.answerInput("coda");
  w.addBookmarkButton.userPress();
  w.settings.length.box.setText("32");
  w.settings.length.check();
  ASSERT_EQ(f.song().length(), 32);
  const std::string path = f.folder() + "/short.qzn";
  saveAs(f, path);

  TrackerFixture g;
  g.start();
  open(g, path);
  ASSERT_TRUE(g.ui.messages().empty()) << g.ui.messages()[0].text;
  ASSERT_EQ(g.main().bookmark.count(), 1);
  EXPECT_EQ(g.main().bookmark.items()[0].text, "coda");
  EXPECT_EQ(g.main().bookmark.items()[0].data, 60);
  g.main().bookmark.userSelect(0);
  EXPECT_EQ(g.grid().row(), 32);

  HandMadeSong earlier(Layout::V20, "2.0");
  earlier.lines[earlier.at["bookmark line"]] = " 10000 ";
  writeBytes(path, earlier.bytes());
  open(g, path);
  ASSERT_TRUE(g.ui.messages().empty()) << g.ui.messages()[0].text;
  EXPECT_EQ(g.main().bookmark.items().at(0).data, 10000);
}

// The length box checks its text on Enter only, so a save can find it
// half typed; the file gets the length in force, which it can be opened with.
TEST(SongFile, ALengthHalfTypedIsSavedAsTheLengthInForce) {
  TrackerFixture f;
  f.start();
  f.main().settings.length.box.userTypeText("1");
  ASSERT_EQ(f.main().settings.length.box.text(), "1");
  const std::string path = f.folder() + "/typing.qzn";
  saveAs(f, path);
  EXPECT_EQ(crlfLines(readBytes(path)).at(5), "64");

  TrackerFixture g;
  g.start();
  open(g, path);
  EXPECT_TRUE(g.ui.messages().empty()) << g.ui.messages()[0].text;
  EXPECT_EQ(g.main().settings.length.box.text(), "64");
}

}  // namespace
}  // namespace qz::test
