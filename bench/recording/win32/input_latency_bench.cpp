// Quenzel's loop under Wine taking notes from the virtual MIDI input while
// input_latency.sh feeds it, in three phases: idle (listening), then two
// realtime recordings of a ten-track song at 300 BPM and 8 lines per beat
// (25 ms lines, metronome on), the second with the loop held for 40 ms
// every 100 ms, as a slow paint or a busy disk would hold it. Each phase says
// when it begins and prints when it began and ended on the virtual device's
// clock; the script plays notes only during the phases and reads the
// device's log for when each note arrived and when it left again.
//
// Each recording also prints its line grid (when its first line began, the
// line period, the first line) and the notes it recorded with their lines,
// so the script can set the line a note landed on beside the time the
// device delivered it.
//
//   input_latency_bench.exe [SECONDS_PER_PHASE]
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/RecoveryFolder.h"
#include "midi/winmm/WinmmMidiSystem.h"
#include "playback/Playback.h"
#include "shell/Tracker.h"
#include "toolkit/win32/Win32Toolkit.h"

namespace {

constexpr int kTempo = 300;
constexpr int kLinesPerBeat = 8;
constexpr DWORD kHoldMs = 40;
constexpr std::uint32_t kHoldEveryMs = 100;

// Runs the tracker's own loop until `until`, then leaves it. With `hold`,
// a pass now and then first sleeps kHoldMs, so the notes arriving meanwhile
// wait in the queue.
class RunUntil : public qz::toolkit::LoopClient {
 public:
  RunUntil(qz::shell::Tracker& tracker, qz::toolkit::Toolkit& toolkit, std::uint32_t until, bool hold)
      : tracker_(tracker), toolkit_(toolkit), until_(until), hold_(hold), nextHold_(tracker.now()) {}
  void onLoopPass() override {
    if (hold_ && static_cast<std::int32_t>(tracker_.now() - nextHold_) >= 0) {
      Sleep(kHoldMs);
      nextHold_ += kHoldEveryMs;
    }
    tracker_.onLoopPass();
    if (static_cast<std::int32_t>(tracker_.now() - until_) >= 0) toolkit_.quit(0);
  }
  std::optional<std::uint32_t> nextDueTime() override {
    std::optional<std::uint32_t> due = tracker_.nextDueTime();
    if (due && static_cast<std::int32_t>(*due - until_) < 0) return due;
    return until_;
  }
  std::uint32_t now() override { return tracker_.now(); }

 private:
  qz::shell::Tracker& tracker_;
  qz::toolkit::Toolkit& toolkit_;
  std::uint32_t until_;
  bool hold_;
  std::uint32_t nextHold_;
};

void runFor(qz::shell::Tracker& tracker, qz::toolkit::Toolkit& toolkit, std::uint32_t ms, bool hold = false) {
  RunUntil client(tracker, toolkit, tracker.now() + ms, hold);
  toolkit.run(client);
}

void phase(const char* name, qz::shell::Tracker& tracker, qz::toolkit::Toolkit& toolkit, std::uint32_t ms,
           bool hold = false) {
  const std::uint32_t begin = tracker.now();
  std::printf("begin %s\n", name);
  std::fflush(stdout);
  runFor(tracker, toolkit, ms, hold);
  std::printf("phase %s begin %lu end %lu\n", name, static_cast<unsigned long>(begin),
              static_cast<unsigned long>(tracker.now()));
  std::fflush(stdout);
}

// A realtime recording from `firstLine` of the drum track's first note
// column, then its grid and the notes it left.
void recordingPhase(const char* name, qz::shell::Tracker& tracker, qz::toolkit::Toolkit& toolkit,
                    std::uint32_t ms, int firstLine, bool hold) {
  qz::shell::MainWindow& w = tracker.mainWindow();
  w.song.tracks.setCursor(firstLine, 1);
  runFor(tracker, toolkit, 500);
  // Count-in of no beats: recording from the first tick on, one line period
  // after the press; the recorder says when that tick is due.
  w.recordButton.userPress();
  const std::uint32_t firstLineBegins = tracker.transport().realtime().nextDue().value_or(0);
  phase(name, tracker, toolkit, ms, hold);
  w.recordButton.userPress();
  const int period = qz::playback::linePeriod(kTempo, kLinesPerBeat);
  std::printf("grid %s begins %lu period %d first %d\n", name, static_cast<unsigned long>(firstLineBegins),
              period, firstLine);
  const int lastLine = w.song.tracks.row();
  for (int line = firstLine; line <= lastLine; ++line) {
    const std::string text = w.editor.notes.get(1, 1, line).text();
    if (!text.empty()) std::printf("note %s %d %s\n", name, line, text.c_str());
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint32_t seconds = argc > 1 ? static_cast<std::uint32_t>(std::atoi(argv[1])) : 15;
  qz::toolkit::Win32Toolkit toolkit;
  qz::midi::WinmmMidiSystem midi;
  qz::shell::Tracker tracker(toolkit, midi, qz::bench::emptyRecoveryFolder("recovery"));
  tracker.start();
  if (!tracker.initialised()) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  runFor(tracker, toolkit, 1000);  // the window paints, the feeder starts

  phase("idle", tracker, toolkit, seconds * 1000);

  // Room for both recordings, each of `seconds` at 40 lines a second.
  const int linesPerPhase =
      static_cast<int>(seconds) * 1000 / qz::playback::linePeriod(kTempo, kLinesPerBeat);
  qz::shell::MainWindow& w = tracker.mainWindow();
  for (int t = 2; t <= 10; ++t) w.menus.addTrack->userChoose();
  w.settings.tempo.setText(std::to_string(kTempo));
  w.settings.linesPerBeat.setText(std::to_string(kLinesPerBeat));
  w.settings.length.setText(std::to_string(2 * linesPerPhase + 200));
  w.settings.length.check();
  w.settings.realtimeRecord.setChecked(true);
  toolkit.hide(tracker.realtimeDialog().form);

  recordingPhase("recording", tracker, toolkit, seconds * 1000, 1, false);
  recordingPhase("held", tracker, toolkit, seconds * 1000, linesPerPhase + 100, true);
  std::printf("song tracks %d lines %d, cursor on line %d\n", w.editor.trackCount(), w.editor.length(),
              w.song.tracks.row());
  std::printf("dropped by the full note queue: %llu messages\n",
              static_cast<unsigned long long>(tracker.inputPort().droppedCount()));
  std::printf("done\n");
  std::fflush(stdout);
  return 0;
}
