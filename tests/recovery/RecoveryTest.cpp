// The recovery copy: when it is written (a quiet time after the last
// change, at the latest a minute into continuous editing, never while the
// song plays), when it goes, and what the next start offers after a run that
// did not end cleanly, with two programs sharing one recovery folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <stdlib.h>

#include "TrackerFixture.h"
#include "files/SongWriter.h"
#include "texts/Texts.h"

namespace qz::test {
namespace {

namespace fs = std::filesystem;
using Answer = toolkit::MsgResult;

constexpr std::uint32_t kQuiet = 5000;
constexpr std::uint32_t kLongest = 60000;

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string songBytes(TrackerFixture& f) {
  std::string out;
  files::writeSong([&](std::string_view b) { return out.append(b), true; }, f.song().model, nullptr);
  return out;
}

// Every recovery copy under `folder`, in any session folder.
std::vector<std::string> copiesIn(const std::string& folder) {
  std::vector<std::string> copies;
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
    if (entry.path().extension() == ".qzn") copies.push_back(entry.path().string());
  }
  return copies;
}

// A program sharing the recovery folder of the first one started, as two
// runs of the program on one user account do.
class Runs : public ::testing::Test {
 protected:
  TrackerFixture& startRun(const std::string& songPath = {}) {
    runs_.push_back(std::make_unique<TrackerFixture>(sharedSetup()));
    TrackerFixture& f = *runs_.back();
    f.tracker->start(songPath);
    f.tracker->run();
    return f;
  }
  // The program ends without a clean quit: the system lets its locks go,
  // its files stay.
  void crash(TrackerFixture& f) { f.tracker.reset(); }

  // A change as the user makes it: the loop's pass follows the event.
  static void edit(TrackerFixture& f, int line = 1) {
    f.song().writeNote(1, 1, line, song::NoteEntry::note(0x99, 36 + line % 40, 100));
    f.ui.wake();
    f.ui.pump();
  }
  static void passTime(TrackerFixture& f, std::uint32_t ms) {
    f.midi->advance(ms);
    f.ui.pump();
  }
  std::vector<std::string> copies() const { return copiesIn(recoveryFolder_); }
  TrackerSetup sharedSetup() const {
    TrackerSetup setup;
    setup.recoveryFolder = recoveryFolder_;
    return setup;
  }

  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quenzel-recovery-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    recoveryFolder_ = pattern + "/Recovery";
  }
  void TearDown() override {
    runs_.clear();
    std::error_code ignored;
    fs::remove_all(fs::path(recoveryFolder_).parent_path(), ignored);
  }

  std::string recoveryFolder_;
  std::vector<std::unique_ptr<TrackerFixture>> runs_;
};

using RecoveryCopy = Runs;

TEST_F(RecoveryCopy, WrittenAfterAQuietTimeHoldingTheSong) {
  TrackerFixture& f = startRun();
  passTime(f, 20000);
  EXPECT_TRUE(copies().empty()) << "a song without changes needs no copy";

  edit(f);
  passTime(f, kQuiet - 1);
  EXPECT_TRUE(copies().empty());
  passTime(f, 1);
  ASSERT_EQ(copies().size(), 1u);
  EXPECT_EQ(fs::path(copies()[0]).filename(), "Untitled.qzn");
  EXPECT_EQ(readBytes(copies()[0]), songBytes(f));

  // Each change waits for its own quiet time, and the copy follows it.
  edit(f, 9);
  passTime(f, kQuiet - 1);
  EXPECT_NE(readBytes(copies()[0]), songBytes(f));
  passTime(f, 1);
  EXPECT_EQ(readBytes(copies()[0]), songBytes(f));
  EXPECT_TRUE(f.ui.messages().empty());
}

TEST_F(RecoveryCopy, ContinuousEditingIsCopiedOnceAMinute) {
  TrackerFixture& f = startRun();
  std::uint32_t elapsed = 0;
  int line = 1;
  // A change every 4 s never leaves a quiet time of 5 s.
  for (; elapsed + 4000 < kLongest; elapsed += 4000) {
    edit(f, line++);
    passTime(f, 4000);
  }
  edit(f, line++);
  EXPECT_TRUE(copies().empty()) << elapsed;
  passTime(f, kLongest - elapsed - 1);
  EXPECT_TRUE(copies().empty());
  passTime(f, 1);
  ASSERT_EQ(copies().size(), 1u);
  EXPECT_EQ(readBytes(copies()[0]), songBytes(f));
}

TEST_F(RecoveryCopy, GoesWhenAnUndoTakesTheSongBackToItsFile) {
  TrackerFixture& f = startRun();
  edit(f);
  f.song().closeStep("note");
  passTime(f, kQuiet);
  ASSERT_EQ(copies().size(), 1u);

  ASSERT_TRUE(f.song().undo());
  f.ui.wake();
  f.ui.pump();
  ASSERT_FALSE(f.song().modified());
  EXPECT_TRUE(copies().empty()) << "a crash now would offer a song that differs from nothing";

  // The redo makes the song differ again, and a copy follows it.
  ASSERT_TRUE(f.song().redo());
  f.ui.wake();
  f.ui.pump();
  passTime(f, kQuiet);
  ASSERT_EQ(copies().size(), 1u);
  EXPECT_EQ(readBytes(copies()[0]), songBytes(f));
}

TEST_F(RecoveryCopy, NeverWrittenWhilePlayingButRightAfter) {
  TrackerFixture& f = startRun();
  edit(f);
  f.main().playButton.userPress();
  ASSERT_TRUE(f.tracker->transport().playing());
  passTime(f, kQuiet + 1000);
  ASSERT_TRUE(f.tracker->transport().playing()) << "the song is longer than the wait";
  EXPECT_TRUE(copies().empty());

  f.main().playButton.userPress();
  ASSERT_FALSE(f.tracker->transport().playing());
  f.ui.pump();
  ASSERT_EQ(copies().size(), 1u);
  EXPECT_EQ(readBytes(copies()[0]), songBytes(f));
}

TEST_F(RecoveryCopy, GoesWithSaveNewOpenAndQuitButNotWithACancelledCommand) {
  struct Case {
    const char* what;
    std::vector<Answer> answers;
    std::vector<std::string> dialogs;  // file dialog answers; "" cancels, "saved" the song's own file
    bool copyStays;
  } cases[] = {
      {"Save", {}, {"saved"}, false},       {"Save as", {}, {"saved"}, false},
      {"Save as", {}, {""}, true},          {"New", {Answer::No}, {}, false},
      {"New", {Answer::Cancel}, {}, true},  {"Open", {Answer::No}, {"example"}, false},
      {"Open", {Answer::No}, {""}, true},   {"Quit", {Answer::No}, {}, false},
      {"Quit", {Answer::Cancel}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.copyStays ? " cancelled" : ""));
    TrackerFixture& f = startRun();
    edit(f);
    passTime(f, kQuiet);
    ASSERT_EQ(copies().size(), 1u);

    f.ui.answerMessages(c.answers);
    for (const std::string& d : c.dialogs) {
      f.ui.answerFileDialog(d == "saved"     ? f.folder() + "/saved.qzn"
                            : d == "example" ? std::string(QZ_DATA_FOLDER) + "/example.qzn"
                                             : d);
    }
    f.choose(c.what);
    EXPECT_EQ(copies().size(), c.copyStays ? 1u : 0u);
    if (std::string(c.what) == "Quit" && !c.copyStays) {
      EXPECT_TRUE(fs::is_empty(recoveryFolder_)) << "the session folder goes at a clean quit";
    }
    runs_.clear();
    fs::remove_all(recoveryFolder_);
  }
}

TEST_F(RecoveryCopy, ASavedSongsCopyIsNamedAfterItsFile) {
  TrackerFixture& f = startRun();
  f.ui.answerFileDialog(f.folder() + "/My song.qzn");
  f.choose("Save as");
  edit(f);
  passTime(f, kQuiet);
  ASSERT_EQ(copies().size(), 1u);
  EXPECT_EQ(fs::path(copies()[0]).filename(), "My song.qzn");
}

// ---- the next start

const std::regex kOffer(
    "Quenzel did not close properly\\. A recovered copy of (.*) from "
    "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d is available\\. Open it\\?");

using NextStart = Runs;

TEST_F(NextStart, OffersACrashedRunsCopyAndOpensItModifiedAndUnnamed) {
  TrackerFixture& first = startRun();
  first.ui.answerFileDialog(first.folder() + "/tune.qzn");
  first.choose("Save as");
  const std::string savedFile = readBytes(first.folder() + "/tune.qzn");
  edit(first, 7);
  passTime(first, kQuiet);
  const std::string lostWork = songBytes(first);
  const std::string folderOfFirst = first.folder();
  crash(first);

  std::vector<Answer> yes{Answer::Yes};
  runs_.push_back(std::make_unique<TrackerFixture>(sharedSetup()));
  TrackerFixture& second = *runs_.back();
  second.ui.answerMessages(yes);
  second.start();
  ASSERT_EQ(second.ui.messages().size(), 1u);
  const auto& offer = second.ui.messages()[0];
  std::smatch name;
  ASSERT_TRUE(std::regex_match(offer.text, name, kOffer)) << offer.text;
  EXPECT_EQ(name[1], "tune");
  EXPECT_EQ(offer.title, texts::kAppTitle);
  EXPECT_EQ(offer.buttons, toolkit::MsgButtons::YesNo);

  EXPECT_EQ(songBytes(second), lostWork);
  EXPECT_TRUE(second.song().modified());
  EXPECT_EQ(second.tracker->fileCommands().fileName(), "");
  EXPECT_EQ(readBytes(folderOfFirst + "/tune.qzn"), savedFile) << "the original file is untouched";

  // The recovered song is protected again by this run's own copy; the
  // crashed run's copy goes at the clean quit.
  passTime(second, kQuiet);
  EXPECT_EQ(copies().size(), 2u);
  second.ui.answerMessages({Answer::No});
  second.choose("Quit");
  EXPECT_TRUE(fs::is_empty(recoveryFolder_));
}

TEST_F(NextStart, NoKeepsTheCopyForThisRunAndDropsItAtACleanQuit) {
  TrackerFixture& first = startRun();
  edit(first);
  passTime(first, kQuiet);
  crash(first);

  // Declined and the run crashes: the copy is offered again at the next
  // start; declined and the run quits: it is gone.
  for (bool crashes : {true, false}) {
    SCOPED_TRACE(crashes ? "declined, then crashed" : "declined, then quit");
    runs_.push_back(std::make_unique<TrackerFixture>(sharedSetup()));
    TrackerFixture& f = *runs_.back();
    f.ui.answerMessages({Answer::No});
    f.start();
    ASSERT_EQ(f.ui.messages().size(), 1u);
    EXPECT_TRUE(std::regex_match(f.ui.messages()[0].text, kOffer));
    EXPECT_FALSE(f.song().modified());
    EXPECT_EQ(copies().size(), 1u) << "kept aside while the run goes on";
    if (crashes) {
      crash(f);
    } else {
      f.choose("Quit");
    }
  }
  EXPECT_TRUE(copies().empty());
}

TEST_F(NextStart, TwoRunningProgramsLeaveEachOthersCopiesAlone) {
  TrackerFixture& first = startRun();
  edit(first);
  passTime(first, kQuiet);
  ASSERT_EQ(copies().size(), 1u);

  TrackerFixture& second = startRun();
  EXPECT_TRUE(second.ui.messages().empty()) << "the first program still runs";
  second.ui.answerMessages({Answer::No});
  second.choose("Quit");
  EXPECT_EQ(copies().size(), 1u);

  // A crashed run's copy is offered by one of two programs starting, not by
  // both: the first holds it until it ends.
  crash(first);
  runs_.push_back(std::make_unique<TrackerFixture>(sharedSetup()));
  TrackerFixture& third = *runs_.back();
  third.ui.answerMessages({Answer::No});
  third.start();
  EXPECT_EQ(third.ui.messages().size(), 1u);
  TrackerFixture& fourth = startRun();
  EXPECT_TRUE(fourth.ui.messages().empty());
}

TEST_F(NextStart, TheOfferComesBeforeTheSongNamedOnTheCommandLine) {
  TrackerFixture& first = startRun();
  edit(first, 3);
  passTime(first, kQuiet);
  const std::string lostWork = songBytes(first);
  crash(first);

  const std::string example = std::string(QZ_DATA_FOLDER) + "/example.qzn";
  for (Answer answer : {Answer::No, Answer::Yes}) {
    SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
    runs_.push_back(std::make_unique<TrackerFixture>(sharedSetup()));
    TrackerFixture& f = *runs_.back();
    f.ui.answerMessages({answer});
    f.tracker->start(example);
    f.tracker->run();
    ASSERT_FALSE(f.ui.messages().empty());
    EXPECT_TRUE(std::regex_match(f.ui.messages()[0].text, kOffer));
    if (answer == Answer::Yes) {
      EXPECT_EQ(songBytes(f), lostWork);
      EXPECT_EQ(f.tracker->fileCommands().fileName(), "");
    } else {
      EXPECT_EQ(f.tracker->fileCommands().fileName(), example);
    }
    crash(f);
  }
}

TEST_F(NextStart, AnEndedRunsFolderWithoutACopyIsCleared) {
  // One ended as the program started, one while it wrote a copy.
  fs::create_directories(fs::path(recoveryFolder_) / "run-1-0");
  fs::create_directories(fs::path(recoveryFolder_) / "run-1-1");
  std::ofstream(fs::path(recoveryFolder_) / "run-1-1" / "Untitled.qzn.saving") << "2.0\r\n";

  TrackerFixture& f = startRun();
  EXPECT_TRUE(f.ui.messages().empty());
  EXPECT_FALSE(fs::exists(fs::path(recoveryFolder_) / "run-1-0"));
  EXPECT_FALSE(fs::exists(fs::path(recoveryFolder_) / "run-1-1"));
}

// ---- bad input

TEST_F(NextStart, ACopyThatCannotBeReadIsReportedByNameAndLeftAlone) {
  const fs::path left = fs::path(recoveryFolder_) / "run-1-0";
  fs::create_directories(left);
  const std::string damaged = (left / "broken.qzn").string();
  std::ofstream(damaged, std::ios::binary) << "not a song\r\n";

  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    TrackerFixture& f = startRun();
    ASSERT_EQ(f.ui.messages().size(), 1u);
    const auto& report = f.ui.messages()[0];
    EXPECT_EQ(report.text.rfind(texts::kCannotReadRecovery + damaged + ":", 0), 0u) << report.text;
    EXPECT_NE(report.text.find(texts::kRecoveryLeftAlone), std::string::npos);
    EXPECT_FALSE(f.song().modified());
    f.ui.answerMessages({Answer::No});
    f.choose("Quit");
    EXPECT_EQ(readBytes(damaged), "not a song\r\n");
  }
}

TEST_F(RecoveryCopy, AFolderThatCannotBeWrittenIsReportedOnceAndEditingGoesOn) {
  // A file where the folder should be: no folder can be made below it.
  fs::create_directories(recoveryFolder_);
  const std::string blocked = recoveryFolder_ + "/file";
  std::ofstream(blocked) << "x";
  TrackerSetup setup;
  setup.recoveryFolder = blocked + "/Quenzel/Recovery";
  runs_.push_back(std::make_unique<TrackerFixture>(setup));
  TrackerFixture& f = *runs_.back();
  f.start();
  EXPECT_TRUE(f.ui.messages().empty()) << "nothing to say before there is something to keep";

  for (int line = 1; line <= 3; ++line) {
    edit(f, line);
    passTime(f, kQuiet);
  }
  ASSERT_EQ(f.ui.messages().size(), 1u);
  const auto& report = f.ui.messages()[0];
  EXPECT_EQ(report.text.rfind(texts::kCannotWriteRecovery + setup.recoveryFolder + ":", 0), 0u)
      << report.text;
  EXPECT_NE(report.text.find(texts::kRecoveryEditingGoesOn), std::string::npos);
  EXPECT_EQ(f.song().notes.get(1, 1, 3), song::NoteEntry::note(0x99, 39, 100))
      << "the last change is in the song";
  EXPECT_TRUE(f.song().modified());
}

}  // namespace
}  // namespace qz::test
