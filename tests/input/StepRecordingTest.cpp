// Step recording as a user does it: the cursor on a note column, the record
// button or the Space bar, then notes from the PC keyboard or a MIDI
// keyboard, each written under the cursor, which moves by the record step.
#include <atomic>
#include <map>
#include <thread>

#include "RecordingFixture.h"
#include "toolkit/Keys.h"

namespace qz::test {
namespace {

constexpr std::uint32_t kBendCentre0 = 0x4000E0;  // pitch bend centre, channel 0

class StepRecording : public RecordingTest {};

TEST_F(StepRecording, APcKeyRecordsItsNoteAndMovesTheCursor) {
  f.main().recordButton.userPress();
  EXPECT_TRUE(stepRecording());
  EXPECT_EQ(picture(f.main().recordButton), "stoprec1.bmp");
  EXPECT_TRUE(f.grid().hasFocus());

  keyDown('Q');  // C, base 48, on an English keyboard
  EXPECT_EQ(sent(), (std::vector<std::uint32_t>{kBendCentre0, 0x003090, kBendCentre0, 0x7E3090}));
  EXPECT_EQ(stored(1), "7E3090");
  EXPECT_EQ(shown(1), "C  4");
  EXPECT_EQ(f.grid().foreColor(1, kColumn1), views::velocityColor(126));
  EXPECT_EQ(f.grid().row(), 2);
  EXPECT_TRUE(f.song().modified());

  f.midi->clearRecords();
  keyUp('Q');  // heard as a release, recorded nowhere
  EXPECT_EQ(sent(), (std::vector<std::uint32_t>{kBendCentre0, 0x003090}));
  EXPECT_EQ(stored(2), "");
  EXPECT_EQ(f.grid().row(), 2);
}

TEST_F(StepRecording, NothingIsWrittenWhileRecordingIsOff) {
  play(0x503C90);
  EXPECT_EQ(sent(), (std::vector<std::uint32_t>{kBendCentre0, 0x503C90}));
  EXPECT_EQ(stored(1), "");
  EXPECT_EQ(f.grid().row(), 1);
  EXPECT_FALSE(f.song().modified());
}

struct VelocityCase {
  bool recVelocity;
  const char* defaultVelocity;
  std::uint32_t played;
  std::uint32_t heard;
  const char* stored;
};

class RecordedVelocity : public StepRecording, public ::testing::WithParamInterface<VelocityCase> {};

TEST_P(RecordedVelocity, IsThePlayedOneOrTheDefault) {
  const VelocityCase& c = GetParam();
  edit::SettingsPanel& s = f.main().settings;
  if (!c.recVelocity) {
    s.recordVelocity.userClick();
    s.defaultVelocity.box.userTypeText(c.defaultVelocity);
  }
  f.main().recordButton.userPress();
  play(c.played);
  EXPECT_EQ(sent().back(), c.heard);
  EXPECT_EQ(stored(1), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordedVelocity,
    ::testing::Values(VelocityCase{true, "", 0x143C95, 0x143C90,
                                   "143C90"},                               // channel 5 becomes the track's 0
                      VelocityCase{true, "", 0x093C90, 0x093C90, "93C90"},  // one velocity digit
                      VelocityCase{false, "100", 0x143C90, 0x643C90, "643C90"},
                      VelocityCase{false, "9", 0x7F3C90, 0x093C90, "93C90"},
                      VelocityCase{false, "100", 0x003C90, 0x003C90, ""}));  // a release stays one

struct StepCase {
  const char* step;
  int startLine;
  // The lines the three notes C, D and E land on, and where the cursor ends.
  int lines[3];
  int cursorAfter;
};

class RecordStep : public StepRecording, public ::testing::WithParamInterface<StepCase> {};

TEST_P(RecordStep, MovesTheCursorUnlessTheSongEnds) {
  const StepCase& c = GetParam();
  f.main().settings.recordStep.box.userTypeText(c.step);
  f.grid().setCursor(c.startLine, kColumn1);
  f.main().recordButton.userPress();
  const std::uint32_t notes[3] = {0x603C90, 0x603E90, 0x604090};
  for (std::uint32_t n : notes) play(n);
  // A later note on the same line replaces the earlier one.
  std::map<int, int> expected;
  for (int i = 0; i < 3; ++i) expected[c.lines[i]] = static_cast<int>(notes[i] >> 8 & 0x7F);
  for (const auto& [line, note] : expected) {
    EXPECT_EQ(song::NoteEntry::fromText(stored(line)).noteNumber(), note) << "line " << line;
  }
  EXPECT_EQ(f.grid().row(), c.cursorAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordStep,
    ::testing::Values(StepCase{"1", 10, {10, 11, 12}, 13}, StepCase{"0", 10, {10, 10, 10}, 10},
                      StepCase{"4", 57, {57, 61, 61}, 61},  // 61 + 4 reaches the row count
                      StepCase{"1", 63, {63, 64, 64}, 64}, StepCase{"16", 1, {1, 17, 33}, 49}));

TEST_F(StepRecording, AHigherColumnRaisesTheTracksNoteColumnCount) {
  f.main().recordButton.userPress();
  EXPECT_EQ(f.song().track[kTrack].noteColumns, 0);
  f.grid().setCursor(5, kColumn1 + 2);
  play(0x603C90);
  EXPECT_EQ(f.song().track[kTrack].noteColumns, 3);
  f.grid().setCursor(5, kColumn1 + 1);
  play(0x603C90);
  EXPECT_EQ(f.song().track[kTrack].noteColumns, 3);
  EXPECT_EQ(stored(5, 2), "603C90");
}

TEST_F(StepRecording, ReleasesOfEitherKindRecordNothing) {
  f.main().recordButton.userPress();
  play(0x403C80);  // a note-off; its release velocity is dropped
  play(0x003C90);  // a note-on with velocity 0
  EXPECT_EQ(sent(), (std::vector<std::uint32_t>{kBendCentre0, 0x003C90, kBendCentre0, 0x003C90}));
  EXPECT_EQ(stored(1), "");
  EXPECT_EQ(f.grid().row(), 1);
  EXPECT_FALSE(f.song().modified()) << "a release changes nothing in the song";
}

TEST_F(StepRecording, ANoteOnAnEffectCellIsHeardAndRefused) {
  f.main().recordButton.userPress();
  f.grid().setCursor(3, kEffectColumn);
  const std::string effectText = shown(3, kEffectColumn);
  play(0x503C90);
  play(0x403C80);
  ASSERT_EQ(f.ui.messages().size(), 2u) << "releases are refused too";
  for (const auto& m : f.ui.messages()) {
    EXPECT_EQ(m.text, "Cannot record notes on effects !");
    EXPECT_EQ(m.title, "Error");
    EXPECT_EQ(m.icon, toolkit::MsgIcon::Critical);
  }
  EXPECT_EQ(sent(), (std::vector<std::uint32_t>{kBendCentre0, 0x503C90, kBendCentre0, 0x003C90}));
  EXPECT_EQ(shown(3, kEffectColumn), effectText);
  EXPECT_EQ(f.grid().row(), 3);
}

TEST_F(StepRecording, RecordingCannotStartOnAnEffectColumn) {
  f.grid().setCursor(3, kEffectColumn);
  f.main().recordButton.userPress();
  ASSERT_EQ(f.messageTexts(), std::vector<std::string>{"select a start position for record"});
  EXPECT_EQ(f.ui.messages()[0].title, "Quenzel");
  EXPECT_FALSE(stepRecording());
  EXPECT_EQ(picture(f.main().recordButton), "record1.bmp");

  // The Space bar reaches the piano once the value there was committed.
  f.grid().userChar(toolkit::key::Return);
  ASSERT_TRUE(f.tracker->effectEntry().idle());
  keyDown(toolkit::key::Space);
  EXPECT_EQ(f.messageTexts().size(), 2u);
  EXPECT_FALSE(stepRecording());
}

TEST_F(StepRecording, TheRecordButtonShowsItsPressedPictureForEachState) {
  toolkit::PictureButton& button = f.main().recordButton;
  button.userMouseDown();
  button.userMouseUp();  // released beside the button: no click
  EXPECT_EQ(picture(button), "record2.bmp");
  button.userPress();
  EXPECT_EQ(picture(button), "stoprec1.bmp");
  button.userMouseDown();
  button.userMouseUp();
  EXPECT_EQ(picture(button), "stoprec2.bmp");
  button.userMouseUpAndClick();
  EXPECT_FALSE(stepRecording());
  EXPECT_EQ(picture(button), "record1.bmp");
}

TEST_F(StepRecording, SpaceSwitchesRecordingOnAndOff) {
  keyDown(toolkit::key::Space);
  EXPECT_TRUE(stepRecording());
  EXPECT_EQ(picture(f.main().recordButton), "stoprec1.bmp");
  keyUp(toolkit::key::Space);
  keyDown(toolkit::key::Space);
  EXPECT_FALSE(stepRecording());
  EXPECT_EQ(picture(f.main().recordButton), "record1.bmp");
}

TEST_F(StepRecording, SpaceDuringPlaybackStopsItAndRecords) {
  f.main().form.userKeyDown(toolkit::key::Control);
  ASSERT_TRUE(f.tracker->player().playing());
  f.midi->advance(130);
  f.ui.pump();
  f.midi->clearRecords();
  keyDown(toolkit::key::Space);
  EXPECT_FALSE(f.tracker->player().playing());
  EXPECT_TRUE(stepRecording());
  EXPECT_EQ(picture(f.main().playButton), "play1.bmp");
  std::vector<std::uint32_t> allNotesOff;
  for (std::uint32_t c = 0; c < 16; ++c) allNotesOff.push_back(0x7BB0 | c);
  EXPECT_EQ(sent(), allNotesOff) << "all notes off on every channel, no channel reset";
  const int line = f.grid().row();
  play(0x603C90);
  EXPECT_EQ(stored(line), "603C90");
}

TEST_F(StepRecording, TheRecordButtonStopsPlaybackToo) {
  f.main().playButton.userPress();
  ASSERT_TRUE(f.tracker->player().playing());
  f.midi->clearRecords();
  f.main().recordButton.userPress();
  EXPECT_FALSE(f.tracker->transport().playing());
  EXPECT_EQ(sent().size(), 16u);
  EXPECT_EQ(picture(f.main().playButton), "play1.bmp");
  EXPECT_FALSE(f.tracker->transport().nextDue().has_value());
}

TEST_F(StepRecording, ThePlayButtonEndsStepRecording) {
  f.main().recordButton.userPress();
  f.main().playButton.userPress();
  EXPECT_FALSE(stepRecording());
  EXPECT_EQ(picture(f.main().recordButton), "record1.bmp");
  EXPECT_TRUE(f.tracker->player().playing());
}

struct CellKeyCase {
  int key;
  const char* before;
  const char* after;
};

class CellKeys : public StepRecording, public ::testing::WithParamInterface<CellKeyCase> {};

TEST_P(CellKeys, EditTheCellAndAdvanceWithOrWithoutRecording) {
  const CellKeyCase& c = GetParam();
  f.main().settings.recordStep.box.userTypeText("2");
  for (bool recording : {false, true}) {
    if (recording) f.main().recordButton.userPress();
    f.grid().setCursor(5, kColumn1);
    f.song().writeNote(kTrack, 1, 5, song::NoteEntry::fromText(c.before));
    f.song().clearModified();
    press(c.key);
    EXPECT_EQ(stored(5), c.after);
    EXPECT_EQ(shown(5), c.after);
    EXPECT_EQ(f.grid().row(), 7);
    EXPECT_TRUE(f.song().modified());
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, CellKeys,
                         ::testing::Values(CellKeyCase{toolkit::key::Delete, "603C90", ""},
                                           CellKeyCase{toolkit::key::Back, "603C90", "stop"},
                                           CellKeyCase{0xE2, "603C90", "stop"}));

TEST_F(StepRecording, HeldBackspaceWritesAStopOnEveryRepeat) {
  for (int i = 0; i < 3; ++i) f.grid().userKeyDown(toolkit::key::Back);
  for (int line : {1, 2, 3}) EXPECT_EQ(stored(line), "stop") << line;
  EXPECT_EQ(f.grid().row(), 4);
}

TEST_F(StepRecording, CellKeysDoNothingOnAnEffectCell) {
  f.grid().setCursor(4, kEffectColumn);
  f.grid().userChar(toolkit::key::Return);  // committed: the grid's keys reach the piano again
  ASSERT_TRUE(f.tracker->effectEntry().idle());
  const std::string value = shown(4, kEffectColumn);
  f.song().clearModified();
  for (int key : {toolkit::key::Delete, toolkit::key::Back, 0xE2}) press(key);
  EXPECT_EQ(shown(4, kEffectColumn), value);
  EXPECT_EQ(f.grid().row(), 4);
  EXPECT_FALSE(f.song().modified());
}

TEST_F(StepRecording, KeysTypeAnEffectValueInsteadOfPlaying) {
  f.grid().setCursor(4, kEffectColumn);
  ASSERT_FALSE(f.tracker->effectEntry().idle());
  keyDown('Q');
  keyUp('Q');
  EXPECT_TRUE(sent().empty()) << "no piano while an effect value can be typed";
}

// A MIDI keyboard played fast on the driver's thread while the loop runs on
// this one: as long as the player stays less than a ring ahead of the loop,
// every note arrives, in order.
TEST_F(StepRecording, InputFromTheDriverThreadArrivesWhileTheLoopRuns) {
  constexpr int kNotes = 400;
  std::atomic<int> delivered{0};
  std::atomic<bool> failed{false};
  auto heard = [this] { return static_cast<int>(f.midi->shortMessages().size()) / 2; };
  std::thread driver([&] {
    for (int i = 0; i < kNotes; ++i) {
      while (i - heard() >= midi::NoteQueue::kUsableSlots) std::this_thread::yield();
      if (!f.midi->injectFromThread(0, 0x010090u | static_cast<std::uint32_t>(i % 128) << 8)) failed = true;
      delivered = i + 1;
    }
  });
  while (heard() < kNotes && !failed) {
    f.ui.pump();
    std::this_thread::yield();
  }
  driver.join();
  ASSERT_FALSE(failed);
  std::vector<std::uint32_t> m = sent();
  ASSERT_EQ(m.size(), 2u * kNotes);
  for (int i = 0; i < kNotes; ++i) {
    EXPECT_EQ(m[2 * i], kBendCentre0);
    EXPECT_EQ(m[2 * i + 1], 0x010090u | static_cast<std::uint32_t>(i % 128) << 8) << i;
  }
}

// Playback does not read the queue: of 25 notes played meanwhile the ring
// keeps the first 20, which are heard in order when playback stops, and
// drops the last five, which the input port counts.
TEST_F(StepRecording, NotesPlayedDuringPlaybackFillTheRingAndTheNewestAreDroppedAndCounted) {
  f.main().playButton.userPress();
  for (std::uint32_t n = 1; n <= 25; ++n) ASSERT_TRUE(f.midi->injectFromThread(0, 0x7F0090 | n << 8));
  f.ui.pump();
  EXPECT_EQ(f.tracker->inputPort().droppedCount(), 5u);
  f.midi->clearRecords();
  f.main().playButton.userPress();
  std::vector<std::uint32_t> notes;
  for (std::uint32_t m : sent()) {
    if ((m & 0xFF) == 0x90) notes.push_back(m >> 8 & 0x7F);
  }
  std::vector<std::uint32_t> expected;
  for (std::uint32_t n = 1; n <= 20; ++n) expected.push_back(n);
  EXPECT_EQ(notes, expected);
  // The notes played next are heard as they come, not a ring's worth later.
  for (std::uint32_t n = 26; n <= 30; ++n) {
    f.midi->clearRecords();
    play(0x7F0090 | n << 8);
    EXPECT_EQ(sent(), (std::vector<std::uint32_t>{kBendCentre0, 0x7F0090 | n << 8})) << n;
  }
}

}  // namespace
}  // namespace qz::test

namespace qz::test {
namespace {

TEST(InputDevices, WithoutAnyMidiInputThePcKeyboardStillRecords) {
  TrackerSetup setup;
  setup.inputs.clear();
  setup.configText = "input=\r\n";  // would ask, if there were devices
  TrackerFixture f(setup);
  f.start();
  EXPECT_FALSE(f.tracker->inputDialog().form.visible());
  EXPECT_TRUE(f.ui.messages().empty());
  ASSERT_TRUE(f.tracker->initialised());
  f.main().recordButton.userPress();
  f.grid().userKeyDown('I');  // base 60
  f.ui.pump();
  EXPECT_EQ(f.song().notes.get(1, 1, 1).text(), "7E3C99");
  EXPECT_EQ(f.grid().row(), 2);
}

TEST(InputDevices, TheDeviceChosenInTheDialogFeedsRecording) {
  TrackerSetup setup;
  setup.configText = "input=\r\n";
  setup.inputs = {"Keys 1", "Keys 2"};
  TrackerFixture f(setup);
  f.start();
  f.tracker->inputDialog().deviceList.userSelect(1);
  f.tracker->inputDialog().okButton.userClick();
  EXPECT_TRUE(f.midi->isInputStarted(1));
  f.main().recordButton.userPress();
  EXPECT_FALSE(f.midi->injectFromThread(0, 0x503C90)) << "the other device is not open";
  ASSERT_TRUE(f.midi->injectFromThread(1, 0x503C90));
  f.ui.pump();
  EXPECT_EQ(f.song().notes.get(1, 1, 1).text(), "503C99");
}

}  // namespace
}  // namespace qz::test
