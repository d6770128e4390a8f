// Realtime recording on the virtual clock: the count-in with its caption and
// metronome, notes landing on the recording line of the time they are
// played (which the cursor follows), the last line, CANCEL, and the ways a
// recording ends.
#include <cctype>

#include "RecordingFixture.h"
#include "toolkit/Keys.h"

namespace qz::test {
namespace {

constexpr std::uint32_t kClick = 0x602599;

class Realtime : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    f.midi->setTime(kStart);
  }

  // Checks "Realtime record" and sets up its dialog as a user would.
  void chooseRealtime(const char* beatsBefore, bool metronome = true) {
    f.main().settings.realtimeRecord.userClick();
    edit::RealtimeDialog& d = f.tracker->realtimeDialog();
    EXPECT_TRUE(d.form.visible());
    d.beatsBeforeStart.box.userTypeText(beatsBefore);
    if (d.metronome.checked() != metronome) d.metronome.userClick();
    d.okButton.userClick();
    EXPECT_FALSE(d.form.visible());
  }
  void startRecording() { f.main().recordButton.userPress(); }

  // The clock runs to `until` (from the start) one millisecond at a time.
  void runUntil(std::uint32_t until) {
    while (f.midi->now() < kStart + until) {
      f.midi->advance(1);
      f.ui.pump();
    }
  }
  // A note played on the MIDI keyboard at that time.
  void playAt(std::uint32_t time, std::uint32_t message) {
    runUntil(time);
    play(message);
  }
  std::vector<std::uint32_t> timesOf(std::uint32_t message) const {
    std::vector<std::uint32_t> times;
    for (const auto& s : f.midi->sentMessages())
      if (s.shortMessage == message) times.push_back(s.time - kStart);
    return times;
  }
  transport::CountInWindow& countInWindow() { return f.tracker->transport().countInWindow(); }
  const transport::RealtimeRecorder& recorder() const { return f.tracker->transport().realtime(); }

  static constexpr std::uint32_t kStart = 5000;
};

TEST_F(Realtime, CheckingTheBoxOpensTheDialogUncheckingDoesNot) {
  edit::RealtimeDialog& d = f.tracker->realtimeDialog();
  EXPECT_TRUE(d.metronome.checked()) << "the metronome starts on";
  EXPECT_EQ(d.beatsBeforeStart.box.text(), "0");
  f.main().settings.realtimeRecord.userClick();
  EXPECT_TRUE(d.form.visible());
  d.form.userClose();
  EXPECT_FALSE(d.form.visible());
  f.main().settings.realtimeRecord.userClick();
  EXPECT_FALSE(d.form.visible());
}

TEST_F(Realtime, ACountInOfTwoBeatsAtFourLinesPerBeat) {
  chooseRealtime("2");
  startRecording();
  EXPECT_TRUE(countInWindow().form.visible());
  EXPECT_FALSE(f.main().form.enabled());
  EXPECT_EQ(countInWindow().beatsLeftLabel.text(), "Record start in  2");
  EXPECT_TRUE(f.tracker->transport().playing()) << "the playing flag is set from the count-in on";

  // The caption shows 2 for the first four ticks and 1 for the next four.
  const char* captions[8] = {"  2", "  2", "  2", "  2", "  1", "  1", "  1", "  1"};
  for (int tick = 1; tick <= 8; ++tick) {
    runUntil(125 * tick - 1);
    EXPECT_TRUE(countInWindow().form.visible()) << tick;
    runUntil(125 * tick);
    EXPECT_EQ(countInWindow().beatsLeftLabel.text(), std::string("Record start in") + captions[tick - 1])
        << tick;
  }
  // The eighth tick ends the count-in: the window goes, the main window is
  // usable, the grid has the keys.
  EXPECT_FALSE(countInWindow().form.visible());
  EXPECT_TRUE(f.main().form.enabled());
  EXPECT_TRUE(f.grid().hasFocus());
  EXPECT_TRUE(recorder().recording());
  EXPECT_FALSE(f.song().modified()) << "no note recorded yet";
  EXPECT_EQ(f.grid().row(), 1);
  // Clicks on the ticks that start a beat, then on the start line's beat.
  runUntil(1125);
  EXPECT_EQ(timesOf(kClick), (std::vector<std::uint32_t>{125, 625, 1125}));
  EXPECT_EQ(f.grid().row(), 2);
}

TEST_F(Realtime, TheMidiClockRunsThroughTheCountInAndStartsWithLineOne) {
  ASSERT_TRUE(f.choose("Send MIDI clock"));
  chooseRealtime("1", false);
  f.midi->clearRecords();
  startRecording();
  runUntil(520);
  std::vector<std::uint32_t> clocks;
  std::vector<std::uint32_t> others;
  for (const auto& s : f.midi->sentMessages()) {
    if (s.shortMessage == 0xF8) clocks.push_back(s.time - kStart);
    if (s.shortMessage == 0xFA || s.shortMessage == 0xFB || (s.shortMessage & 0xFF) == 0xF2)
      others.push_back(s.time - kStart);
  }
  // A beat of clocks (500 ms at 120 BPM) from the count-in's start, then
  // Start with the recording's first line and its clock.
  ASSERT_EQ(clocks.size(), 25u);
  EXPECT_EQ(clocks[0], 0u);
  EXPECT_EQ(clocks[1], 21u);
  EXPECT_EQ(clocks[23], 479u);
  EXPECT_EQ(clocks[24], 500u);
  EXPECT_EQ(others, (std::vector<std::uint32_t>{500})) << "Start only, at line 1";
  f.main().recordButton.userPress();  // the take ends
  const std::vector<std::uint32_t> sent = f.midi->shortMessages();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), 0xFCu), 1);
}

struct CountInCase {
  const char* beatsBefore;
  const char* linesPerBeat;
  int ticks;  // count-in ticks before recording begins
};

class CountInLength : public Realtime, public ::testing::WithParamInterface<CountInCase> {};

TEST_P(CountInLength, EndsAfterItsBeats) {
  const CountInCase& c = GetParam();
  f.main().settings.linesPerBeat.box.userTypeText(c.linesPerBeat);
  chooseRealtime(c.beatsBefore, false);
  startRecording();
  const int period = playback::linePeriod(120, std::atoi(c.linesPerBeat));
  runUntil(static_cast<std::uint32_t>(period * c.ticks - 1));
  EXPECT_FALSE(recorder().recording());
  runUntil(static_cast<std::uint32_t>(period * c.ticks));
  EXPECT_TRUE(recorder().recording());
  EXPECT_FALSE(countInWindow().form.visible());
}

INSTANTIATE_TEST_SUITE_P(Cases, CountInLength,
                         ::testing::Values(CountInCase{"2", "4", 8}, CountInCase{"0", "4", 1},
                                           CountInCase{"0", "1", 1}, CountInCase{"1", "1", 1},
                                           CountInCase{"1", "4", 4}, CountInCase{"3", "2", 6},
                                           CountInCase{"8", "8", 64}));

TEST_F(Realtime, EachNoteLandsOnTheLineOfItsTime) {
  chooseRealtime("0", false);
  startRecording();
  // A note played during the count-in waits, and lands on the start line
  // when recording begins at 125.
  playAt(50, 0x503090);
  EXPECT_TRUE(timesOf(0x503090).empty());
  runUntil(125);
  EXPECT_EQ(timesOf(0x503090), std::vector<std::uint32_t>{125});
  EXPECT_EQ(stored(1), "503090");

  // Lines move on at 250, 375, 500...: a note goes to the line whose period
  // it was played in.
  struct {
    std::uint32_t time;
    int line;
  } notes[] = {{260, 2}, {374, 2}, {375, 3}, {620, 4}, {1000, 8}};
  std::uint32_t key = 0x3C;
  for (const auto& n : notes) {
    playAt(n.time, 0x600090 | key << 8);
    EXPECT_EQ(song::NoteEntry::fromText(stored(n.line)).noteNumber(), static_cast<int>(key)) << n.time;
    EXPECT_EQ(f.grid().row(), n.line) << "a note does not move the cursor";
    ++key;
  }
  EXPECT_EQ(stored(5), "");
  // Releases are not recorded.
  playAt(1010, 0x004090);
  EXPECT_EQ(song::NoteEntry::fromText(stored(8)).noteNumber(), 0x40);
}

// The loop held while notes come: each is stamped as the driver delivers
// it and lands on the line of its stamp when the loop takes it, here 40 ms
// later, whichever ticks fell due meanwhile. At 4 lines per beat lines last
// 125 ms; without a count-in the start line runs from 125 (and takes what
// came before), the next from 250, and so on.
struct LateNote {
  std::uint32_t playedAt;
  int line;  // 0: after the recording filled the song, heard only
};
struct LateTakeCase {
  const char* what;
  const char* beatsBefore;
  bool loopLines3To4;
  int songLength;        // 0: as it is
  std::uint32_t heldAt;  // the loop's last pass before the take
  std::vector<LateNote> notes;
  std::uint32_t takenAt;
};
void PrintTo(const LateTakeCase& c, std::ostream* os) { *os << c.what; }

class LateTake : public Realtime, public ::testing::WithParamInterface<LateTakeCase> {};

TEST_P(LateTake, EachNoteLandsOnTheLineOfItsStamp) {
  const LateTakeCase& c = GetParam();
  if (c.songLength) {
    f.main().settings.length.box.userTypeText(std::to_string(c.songLength));
    f.main().settings.length.box.userType(toolkit::key::Return);
    f.grid().setCursor(1, kColumn1);
  }
  if (c.loopLines3To4) {
    f.grid().userMouseDown(3, kColumn1);
    f.grid().userDragTo(4, kColumn1);
    f.grid().userMouseUp(toolkit::Grid::kLeftButton, 0, 0);
    f.main().settings.loopSelection.userClick();
  }
  chooseRealtime(c.beatsBefore, false);
  startRecording();
  runUntil(c.heldAt);
  // From here on the loop runs no pass until the take.
  std::uint32_t key = 0x3C;
  for (const LateNote& n : c.notes) {
    f.midi->setTime(kStart + n.playedAt);
    ASSERT_TRUE(f.midi->injectFromThread(0, 0x600090 | key++ << 8));
  }
  f.midi->setTime(kStart + c.takenAt);
  f.ui.pump();

  key = 0x3C;
  for (const LateNote& n : c.notes) {
    const std::uint32_t note = 0x600090 | key << 8;
    EXPECT_EQ(timesOf(note), std::vector<std::uint32_t>{c.takenAt}) << "heard when taken";
    for (int line = 1; line <= f.song().length(); ++line) {
      const bool here = stored(line) == song::NoteEntry::note(0x90, static_cast<int>(key), 0x60).text();
      EXPECT_EQ(here, line == n.line) << "the note played at " << n.playedAt << " on line " << line;
    }
    ++key;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LateTake,
    ::testing::Values(LateTakeCase{"within its line", "0", false, 0, 300, {{300, 2}}, 340},
                      LateTakeCase{"before a tick the loop missed", "0", false, 0, 240, {{240, 1}}, 280},
                      LateTakeCase{"after a tick the loop missed", "0", false, 0, 240, {{260, 2}}, 300},
                      LateTakeCase{"on both sides of a tick", "0", false, 0, 490, {{490, 3}, {510, 4}}, 530},
                      LateTakeCase{
                          "several ticks missed", "0", false, 0, 380, {{380, 3}, {520, 4}, {640, 5}}, 680},
                      // A count-in of one beat: recording begins at 500.
                      LateTakeCase{"played in the count-in", "1", false, 0, 480, {{480, 1}}, 520},
                      // Lines 3, 4, 3, 4... from 125, 250, 375, 500.
                      LateTakeCase{"across a loop's wrap", "0", true, 0, 360, {{360, 4}, {380, 3}}, 400},
                      // Line 4 is the last, from 500 to 625.
                      LateTakeCase{"after the song filled", "0", false, 4, 610, {{610, 4}, {630, 0}}, 660}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST_F(Realtime, ACursorMovedByHandDoesNotMoveTheRecordingLine) {
  chooseRealtime("0", false);
  startRecording();
  runUntil(260);  // recording line 2
  // The user clicks line 10 of the next note column and scrolls away: the
  // note goes to that column, but on the line whose period it was played in.
  f.grid().userClick(10, kColumn1 + 1);
  f.grid().userScrollTo(40, 1);
  playAt(270, 0x603C90);
  EXPECT_EQ(stored(2, 2), "603C90");
  EXPECT_EQ(stored(10, 2), "");
  // The next line is the one after the recording line, and the cursor
  // follows it.
  runUntil(375);
  EXPECT_EQ(f.grid().row(), 3);
  playAt(380, 0x603E90);
  EXPECT_EQ(stored(3, 2), "603E90");
}

TEST_F(Realtime, TheDefaultVelocityWhenRecVelocityIsOff) {
  f.main().settings.recordVelocity.userClick();
  f.main().settings.defaultVelocity.box.userTypeText("90");
  chooseRealtime("0", false);
  startRecording();
  playAt(200, 0x113C90);
  EXPECT_EQ(stored(1), "5A3C90");
}

TEST_F(Realtime, ANoteOnTheEffectColumnIsHeardWithoutAMessage) {
  chooseRealtime("0", false);
  startRecording();
  runUntil(200);
  f.grid().setCursor(1, kEffectColumn);
  playAt(210, 0x603C90);
  EXPECT_EQ(timesOf(0x603C90), std::vector<std::uint32_t>{210});
  EXPECT_TRUE(f.ui.messages().empty());
  EXPECT_TRUE(recorder().recording());
}

TEST_F(Realtime, TheMetronomeFollowsTheStartLine) {
  chooseRealtime("0");
  f.grid().setCursor(3, kColumn1);  // not a beat line at 4 lines per beat
  startRecording();
  runUntil(1300);
  // The count-in's tick, then each tick leaving line 3, 7, 11.
  EXPECT_EQ(timesOf(kClick), (std::vector<std::uint32_t>{125, 250, 750, 1250}));
}

TEST_F(Realtime, TheLastLineIsRecordedForAWholePeriodThenRecordingStops) {
  f.main().settings.length.box.userTypeText("4");
  f.main().settings.length.box.userType(toolkit::key::Return);
  ASSERT_EQ(f.song().length(), 4);
  f.grid().setCursor(1, kColumn1);
  chooseRealtime("0", false);
  startRecording();
  runUntil(500);
  EXPECT_EQ(f.grid().row(), 4);
  playAt(624, 0x603C90);
  EXPECT_EQ(stored(4), "603C90");
  runUntil(625);
  EXPECT_FALSE(recorder().running());
  EXPECT_FALSE(f.tracker->transport().playing());
  EXPECT_FALSE(stepRecording());
  EXPECT_EQ(picture(f.main().recordButton), "record1.bmp");
  EXPECT_FALSE(f.tracker->transport().nextDue().has_value());
  // Notes are heard again, and recorded nowhere.
  playAt(700, 0x603E90);
  EXPECT_EQ(timesOf(0x603E90), std::vector<std::uint32_t>{700});
  EXPECT_EQ(stored(4), "603C90");
}

TEST_F(Realtime, CancelEndsTheCountInWithoutRecording) {
  chooseRealtime("2");
  startRecording();
  playAt(200, 0x603C90);  // waits in the queue
  runUntil(300);
  countInWindow().cancelButton.userClick();
  EXPECT_FALSE(countInWindow().form.visible());
  EXPECT_TRUE(f.main().form.enabled());
  EXPECT_FALSE(stepRecording());
  EXPECT_EQ(picture(f.main().recordButton), "record1.bmp");
  EXPECT_FALSE(f.tracker->transport().playing());
  runUntil(2000);
  EXPECT_EQ(timesOf(0x603C90), std::vector<std::uint32_t>{300}) << "heard once listening resumes";
  EXPECT_EQ(stored(1), "");
  EXPECT_EQ(timesOf(kClick), (std::vector<std::uint32_t>{125})) << "no click after CANCEL";
  EXPECT_FALSE(f.song().modified());
}

// Each control that can end a recording, and what stays after it: never a
// second reader of the queue, and one press of the play button plays.
enum class Ender { RecordButton, SpaceBar, PlayButton };

class EndingARecording : public Realtime, public ::testing::WithParamInterface<Ender> {};

TEST_P(EndingARecording, LeavesTheProgramListeningAndReadyToPlay) {
  chooseRealtime("0", false);
  startRecording();
  runUntil(300);
  ASSERT_TRUE(recorder().recording());
  f.midi->clearRecords();
  switch (GetParam()) {
    case Ender::RecordButton:
      f.main().recordButton.userPress();
      break;
    case Ender::SpaceBar:
      keyDown(toolkit::key::Space);
      break;
    case Ender::PlayButton:
      f.main().playButton.userPress();
      break;
  }
  EXPECT_FALSE(recorder().running());
  EXPECT_FALSE(f.tracker->transport().playing());
  EXPECT_FALSE(stepRecording());
  EXPECT_EQ(picture(f.main().recordButton), "record1.bmp");
  EXPECT_EQ(picture(f.main().playButton), "play1.bmp");
  // The play button's stop resets the channels as it always does.
  EXPECT_EQ(sent().size(), GetParam() == Ender::PlayButton ? 165u : 0u);

  const int line = f.grid().row();
  playAt(400, 0x603C90);
  EXPECT_EQ(timesOf(0x603C90), std::vector<std::uint32_t>{400});
  EXPECT_EQ(stored(line), "");
  EXPECT_EQ(f.grid().row(), line);

  f.main().playButton.userPress();
  EXPECT_TRUE(f.tracker->player().playing());
}

INSTANTIATE_TEST_SUITE_P(Controls, EndingARecording,
                         ::testing::Values(Ender::RecordButton, Ender::SpaceBar, Ender::PlayButton));

TEST_F(Realtime, CtrlDoesNotStartPlaybackDuringARecording) {
  chooseRealtime("0", false);
  startRecording();
  runUntil(300);
  f.main().form.userKeyDown(toolkit::key::Control);
  EXPECT_FALSE(f.tracker->player().playing());
  EXPECT_TRUE(recorder().recording());
}

TEST_F(Realtime, FollowTheCursorKeepsTheRecordedLineOnTop) {
  f.main().settings.followCursor.userClick();
  chooseRealtime("0", false);
  startRecording();
  runUntil(625);
  EXPECT_EQ(f.grid().row(), 5);
  EXPECT_EQ(f.grid().topRow(), 5);
}

TEST_F(Realtime, ALoopRecordsIntoThePassageOnEveryPass) {
  f.grid().userMouseDown(3, kColumn1);
  f.grid().userDragTo(4, kColumn1);
  f.grid().userMouseUp(toolkit::Grid::kLeftButton, 0, 0);
  f.main().settings.loopSelection.userClick();
  chooseRealtime("0", false);
  startRecording();
  // Recording begins at 125 on line 3; lines 4, 3, 4, 3 follow every 125 ms.
  playAt(200, 0x603C90);  // first pass, line 3
  playAt(550, 0x603E90);  // second pass, line 4: line 3 keeps its note
  EXPECT_EQ(stored(3), "603C90");
  playAt(650, 0x604090);  // third pass, line 3: played on the same line, it replaces
  EXPECT_EQ(recorder().line(), 3);
  f.main().recordButton.userPress();
  EXPECT_FALSE(recorder().running());
  EXPECT_EQ(stored(3), "604090");
  EXPECT_EQ(stored(4), "603E90");
  EXPECT_EQ(stored(5), "");
  EXPECT_EQ(f.grid().rowSel(), 4) << "the selection stays in view";
}

}  // namespace
}  // namespace qz::test
