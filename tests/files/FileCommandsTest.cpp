// The File menu: the save question on every path that drops the song, the
// file dialogs, New, a save that fails, and a song named at start-up.
#include <gtest/gtest.h>

#include <filesystem>

#include "SongFiles.h"
#include "midi-output/MidiRecords.h"
#include "texts/Texts.h"

namespace qz::test {
namespace {

using Answer = toolkit::MsgResult;
using Event = midi::MemoryMidiSystem::Event;

// A tracker whose song has two tracks and unsaved changes.
void changeSong(TrackerFixture& f) {
  f.choose("add instrument track");
  f.song().writeNote(2, 1, 5, song::NoteEntry::note(0x90, 60, 100));
}

TEST(SaveQuestion, EveryPathThatDropsTheSongAsks) {
  enum class Then { GoesOn, Stays };
  struct Case {
    const char* command;  // menu entry, or "close" for the window's close box
    std::vector<Answer> answers;
    const char* saveDialog;  // answer of a save dialog ("" cancels), or nullptr: none shown
    Then then;
    bool saved;
  } cases[] = {
      {"New", {Answer::Cancel}, nullptr, Then::Stays, false},
      {"New", {Answer::No}, nullptr, Then::GoesOn, false},
      {"New", {Answer::Yes}, "song.qzn", Then::GoesOn, true},
      {"New", {Answer::Yes}, "", Then::GoesOn, false},
      {"Open", {Answer::Cancel}, nullptr, Then::Stays, false},
      {"Open", {Answer::No}, nullptr, Then::GoesOn, false},
      {"Open", {Answer::Yes}, "song.qzn", Then::GoesOn, true},
      {"Open", {Answer::Yes}, "", Then::GoesOn, false},
      {"Quit", {Answer::Cancel}, nullptr, Then::Stays, false},
      {"Quit", {Answer::No}, nullptr, Then::GoesOn, false},
      {"Quit", {Answer::Yes}, "song.qzn", Then::GoesOn, true},
      {"Quit", {Answer::Yes}, "", Then::GoesOn, false},
      {"close", {Answer::Cancel}, nullptr, Then::Stays, false},
      {"close", {Answer::No}, nullptr, Then::GoesOn, false},
      {"close", {Answer::Yes}, "", Then::GoesOn, false},
  };
  for (const Case& c : cases) {
    std::string what = std::string(c.command) + " / answer " +
                       std::to_string(static_cast<int>(c.answers[0])) + " / dialog " +
                       (c.saveDialog ? c.saveDialog : "none");
    TrackerFixture f;
    f.start();
    changeSong(f);
    const std::string before = songText(f);
    f.ui.answerMessages(c.answers);
    if (c.saveDialog) f.ui.answerFileDialog(*c.saveDialog ? f.folder() + "/" + c.saveDialog : "");
    // Open's own dialog, when the command goes on, is cancelled.
    f.ui.answerFileDialog("");
    std::string title = c.command;
    if (title == "close") {
      f.main().form.userClose();
      title = "Quit";
    } else {
      f.choose(c.command);
    }

    ASSERT_FALSE(f.ui.messages().empty()) << what;
    const auto& question = f.ui.messages()[0];
    EXPECT_EQ(question.text, texts::kSaveQuestion) << what;
    EXPECT_EQ(question.title, title) << what;
    EXPECT_EQ(question.buttons, toolkit::MsgButtons::YesNoCancel) << what;
    EXPECT_EQ(question.icon, toolkit::MsgIcon::None) << what;
    EXPECT_EQ(f.ui.messages().size(), 1u) << what;

    std::size_t saveDialogs = c.saveDialog ? 1 : 0;
    ASSERT_GE(f.ui.fileDialogs().size(), saveDialogs) << what;
    if (c.saveDialog) {
      EXPECT_TRUE(f.ui.fileDialogs()[0].save) << what;
    }
    EXPECT_EQ(std::filesystem::exists(f.folder() + "/song.qzn"), c.saved) << what;

    bool wentOn = false;
    if (title == "New") wentOn = f.song().trackCount() == 1;
    if (title == "Open") wentOn = f.ui.fileDialogs().size() == saveDialogs + 1;
    if (title == "Quit") wentOn = f.ui.quitRequested();
    EXPECT_EQ(wentOn, c.then == Then::GoesOn) << what;
    if (c.then == Then::Stays) {
      EXPECT_EQ(songText(f), before) << what;
      EXPECT_TRUE(f.song().modified()) << what;
      EXPECT_FALSE(f.ui.quitRequested()) << what;
    }
  }
}

// The commands run one after another in the same tracker, so this also shows that neither New nor
// a cancelled Open marks the song as modified.
TEST(SaveQuestion, NotAskedWithoutChanges) {
  TrackerFixture f;
  f.start();
  f.choose("New");
  f.ui.answerFileDialog("");
  f.choose("Open");
  f.choose("Quit");
  EXPECT_TRUE(f.ui.messages().empty());
  EXPECT_TRUE(f.ui.quitRequested());
}

// Unlike a cancelled save dialog, a save that fails stops the command: Quit is dropped, and the
// song keeps its contents, its modified flag and its empty file name.
TEST(SaveQuestion, ASaveThatFailsKeepsTheSong) {
  TrackerFixture f;
  f.start();
  changeSong(f);
  const std::string before = songText(f);
  // The folder the song would go to does not exist.
  f.ui.answerMessages({Answer::Yes});
  f.ui.answerFileDialog(f.folder() + "/gone/song.qzn");
  f.choose("Quit");
  EXPECT_FALSE(f.ui.quitRequested());
  // The first message is the save question, the second the error.
  ASSERT_EQ(f.ui.messages().size(), 2u);
  EXPECT_EQ(f.ui.messages()[1].title, "Error");
  EXPECT_EQ(songText(f), before);
  EXPECT_TRUE(f.song().modified());
  EXPECT_EQ(f.tracker->fileCommands().fileName(), "");
}

TEST(Quit, WithUnsavedChangesReleasesTheDevicesAfterTheQuestion) {
  TrackerFixture f;
  f.start();
  changeSong(f);
  // Drops what start-up and the edits recorded, so that the events compared below come from Quit
  // alone.
  f.midi->clearRecords();
  f.ui.answerMessages({Answer::No});
  f.choose("Quit");
  EXPECT_TRUE(f.ui.quitRequested());
  std::vector<Event> events;
  for (const auto& e : f.midi->events()) events.push_back(e.event);
  // The order counts: input is stopped and reset, and output reset, before either device is
  // closed.
  EXPECT_EQ(events, (std::vector<Event>{Event::InputStopped, Event::InputReset, Event::OutputReset,
                                        Event::InputClosed, Event::OutputClosed}));
}

TEST(FileDialogs, TitlesFiltersAndNames) {
  TrackerFixture f;
  f.start();
  f.choose("Open");
  f.choose("Save");
  ASSERT_EQ(f.ui.fileDialogs().size(), 2u);
  const toolkit::FileDialogRequest& open = f.ui.fileDialogs()[0];
  EXPECT_EQ(open.title, "Open");
  EXPECT_EQ(open.filter, "Quenzel (*.qzb;*.qzn)|*.qzb;*.qzn");
  EXPECT_EQ(open.fileName, "");
  EXPECT_FALSE(open.save);
  // Save without a file name is Save as.
  const toolkit::FileDialogRequest& save = f.ui.fileDialogs()[1];
  EXPECT_EQ(save.title, "Save");
  EXPECT_EQ(save.filter, "Quenzel 1.2 (*.qzn)|*.qzn");
  EXPECT_EQ(save.fileName, "");
  EXPECT_TRUE(save.save);
  EXPECT_EQ(save.defaultExtension, "qzn");
}

TEST(FileDialogs, CancelledDialogsWriteNothingAndForgetTheName) {
  TrackerFixture f;
  f.start();
  const std::string path = f.folder() + "/song.qzn";
  f.ui.answerFileDialog(path);
  f.choose("Save as");
  changeSong(f);

  // Save writes to the name without asking for one.
  f.choose("Save");
  // The one dialog is still that of Save as.
  EXPECT_EQ(f.ui.fileDialogs().size(), 1u);
  EXPECT_FALSE(f.song().modified());
  const std::string saved = readBytes(path);

  // Open, then Cancel: the song stays, without its name.
  f.song().markModified();
  // Only the question gets an answer. The dialogs of Open and of the Save after it have none
  // queued, which counts as cancelling them.
  f.ui.answerMessages({Answer::No});
  f.choose("Open");
  EXPECT_EQ(f.tracker->fileCommands().fileName(), "");
  EXPECT_EQ(f.song().trackCount(), 2);
  EXPECT_TRUE(f.song().modified());

  // Save without a name asks for one; cancelled, nothing is written.
  f.choose("Save");
  // Save as, Open and this Save have shown one dialog each.
  EXPECT_EQ(f.ui.fileDialogs().size(), 3u);
  EXPECT_TRUE(f.song().modified());
  EXPECT_EQ(readBytes(path), saved);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(f.folder()))
    names.push_back(entry.path().filename());
  // A directory iterator gives its entries in no fixed order.
  std::sort(names.begin(), names.end());
  // Beside the saved song only the files the program folder starts with.
  EXPECT_EQ(names, (std::vector<std::string>{"drumbank.ini", "instrubank.ini", "mtconfig.ini", "song.qzn"}));
}

TEST(Save, AFailedSaveLeavesTheOldFileAsItWas) {
  struct Case {
    const char* what;
    // Prepares the failure for the file at `path`.
    std::function<void(const std::string& path)> prepare;
  } cases[] = {
      {"the temporary file cannot be made",
       [](const std::string& path) { std::filesystem::create_directory(path + ".saving"); }},
      {"the file cannot be replaced",
       [](const std::string& path) {
         std::filesystem::remove(path);
         std::filesystem::create_directory(path);
         writeBytes(path + "/inside", "old");
       }},
  };
  for (const Case& c : cases) {
    TrackerFixture f;
    f.start();
    const std::string path = f.folder() + "/song.qzn";
    f.ui.answerFileDialog(path);
    f.choose("Save as");
    c.prepare(path);
    const bool folder = std::filesystem::is_directory(path);
    const std::string old = folder ? readBytes(path + "/inside") : readBytes(path);
    changeSong(f);

    f.choose("Save");
    ASSERT_EQ(f.ui.messages().size(), 1u) << c.what;
    const auto& m = f.ui.messages()[0];
    EXPECT_EQ(m.title, "Error") << c.what;
    EXPECT_EQ(m.icon, toolkit::MsgIcon::Critical) << c.what;
    EXPECT_EQ(m.text.rfind(std::string(texts::kCannotSave) + path + ":", 0), 0u) << m.text;
    EXPECT_TRUE(f.song().modified()) << c.what;
    EXPECT_EQ(folder ? readBytes(path + "/inside") : readBytes(path), old) << c.what;
    EXPECT_EQ(f.tracker->fileCommands().fileName(), path) << c.what;
    // A temporary file the save made is gone again.
    EXPECT_EQ(std::filesystem::exists(path + ".saving"), !folder) << c.what;
    EXPECT_TRUE(f.main().form.enabled());
    EXPECT_FALSE(f.main().progress.form.visible());
  }
}

// The new name is taken over only when the save succeeds, so a later Save still goes to the
// earlier file.
TEST(Save, SaveAsToAPlaceThatFailsKeepsTheNameBefore) {
  TrackerFixture f;
  f.start();
  const std::string path = f.folder() + "/song.qzn";
  f.ui.answerFileDialog(path);
  f.choose("Save as");
  changeSong(f);
  f.ui.answerFileDialog(f.folder() + "/no such folder/x.qzn");
  f.choose("Save as");
  EXPECT_EQ(f.ui.messages().size(), 1u);
  EXPECT_EQ(f.tracker->fileCommands().fileName(), path);
  EXPECT_TRUE(f.song().modified());
}

TEST(New, AfterALongSongStartsAgainFromTheDefaults) {
  TrackerFixture f;
  f.start();
  changeSong(f);
  shell::MainWindow& w = f.main();
  w.settings.length.box.setText("460");
  w.settings.length.check();
  w.settings.tempo.box.setText("60");
  w.settings.recordStep.box.setText("3");
  w.settings.linesPerBeat.box.setText("2");
  w.reverb.userSelect(5);
  w.settings.followCursor.userClick();
  f.ui.answerInput("here");
  w.addBookmarkButton.userPress();
  const std::string path = f.folder() + "/long.qzn";
  f.ui.answerFileDialog(path);
  f.choose("Save as");

  f.choose("New");
  editor::SongEditor& s = f.song();
  toolkit::Grid& g = f.grid();
  EXPECT_EQ(s.trackCount(), 1);
  EXPECT_EQ(g.rows(), 65);
  EXPECT_EQ(g.cols(), 10);
  EXPECT_EQ(f.main().song.effects.cols(), 4);
  EXPECT_EQ(f.main().song.channels.cols(), 2);
  EXPECT_EQ(g.text(1, 0), "0");
  EXPECT_EQ(g.text(64, 0), "3F");
  EXPECT_EQ(g.backColor(5, 0), views::kBeatColor);
  EXPECT_EQ(g.backColor(3, 0), toolkit::kDefaultColor);
  EXPECT_EQ(w.settings.durationLabel.text(), " 0:08");
  EXPECT_EQ(w.settings.length.box.text(), "64");
  EXPECT_EQ(w.settings.length.value(), 64);
  EXPECT_EQ(w.settings.tempo.box.text(), "120");
  EXPECT_EQ(w.settings.linesPerBeat.box.text(), "4");
  EXPECT_EQ(g.text(5, 1), "");
  EXPECT_EQ(g.text(64, 9), "127");
  EXPECT_EQ(s.track[1].noteColumns, 0);
  EXPECT_EQ(w.bookmark.count(), 0);
  EXPECT_EQ(g.row(), 1);
  EXPECT_EQ(g.col(), 1);
  EXPECT_EQ(f.tracker->fileCommands().fileName(), "");
  EXPECT_FALSE(s.modified());
  // What a new song keeps.
  EXPECT_EQ(w.settings.recordStep.box.text(), "3");
  EXPECT_EQ(w.reverb.selected(), 5);
  EXPECT_TRUE(w.settings.followCursor.checked());

  // A track added now starts empty, from its defaults.
  f.choose("add instrument track");
  EXPECT_TRUE(s.notes.get(2, 1, 5).isEmpty());
  EXPECT_EQ(g.text(5, 10), "");
}

TEST(StartSong, ASongNamedAtStartUpOpensOnceStartUpIsDone) {
  std::string path;
  {
    TrackerFixture f;
    f.start();
    changeSong(f);
    // The file must outlive the first tracker, so it goes outside that fixture's folder. The
    // process id keeps test runs at the same time from sharing a file.
    path = std::filesystem::temp_directory_path() / ("quenzel-start-" + std::to_string(::getpid()) + ".qzn");
    f.ui.answerFileDialog(path);
    f.choose("Save as");
  }
  TrackerFixture g;
  g.tracker->start(path);
  // The checks come after run(), since start() alone need not have opened the song yet.
  g.tracker->run();
  EXPECT_TRUE(g.ui.messages().empty());
  EXPECT_EQ(g.song().trackCount(), 2);
  EXPECT_EQ(g.song().notes.get(2, 1, 5).noteNumber(), 60);
  EXPECT_EQ(g.tracker->fileCommands().fileName(), path);
  EXPECT_FALSE(g.song().modified());
  std::filesystem::remove(path);
}

TEST(StartSong, ASongThatCannotBeOpenedLeavesTheNewSong) {
  TrackerFixture f;
  // The file ends after its version and track count, so no song can be read from it.
  writeBytes(f.folder() + "/bad.qzn", "2.0\r\n 12 \r\n");
  // A second tracker started without a song gives the text that the failed opening must leave
  // behind.
  TrackerFixture pristine;
  pristine.start();
  f.tracker->start(f.folder() + "/bad.qzn");
  f.tracker->run();
  ASSERT_EQ(f.ui.messages().size(), 1u);
  EXPECT_EQ(f.ui.messages()[0].text.rfind(std::string(texts::kCannotOpen) + f.folder() + "/bad.qzn:", 0), 0u);
  EXPECT_EQ(songText(f), songText(pristine));
  EXPECT_EQ(f.tracker->fileCommands().fileName(), "");
  EXPECT_FALSE(f.song().modified());
  EXPECT_TRUE(f.tracker->initialised());
}

}  // namespace
}  // namespace qz::test
