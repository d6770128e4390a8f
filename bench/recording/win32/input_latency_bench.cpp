// Quenzel's loop under Wine taking notes from the virtual MIDI input while
// input_latency.sh feeds it, in two phases: idle (listening), then during a
// realtime recording of a ten-track song at 300 BPM and 8 lines per beat
// (25 ms lines, metronome on). Each phase says when it begins and prints
// when it began and ended on the virtual device's clock; the script plays
// notes only during the phases and reads the device's log for when each
// note arrived and when it left again.
//
//   input_latency_bench.exe [SECONDS_PER_PHASE]
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/RecoveryFolder.h"
#include "midi/winmm/WinmmMidiSystem.h"
#include "shell/Tracker.h"
#include "toolkit/win32/Win32Toolkit.h"

namespace {

// Runs the tracker's own loop until `until`, then leaves it.
class RunUntil : public qz::ui::LoopClient {
 public:
  RunUntil(qz::shell::Tracker& tracker, qz::ui::Toolkit& toolkit, std::uint32_t until)
      : tracker_(tracker), toolkit_(toolkit), until_(until) {}
  void onLoopPass() override {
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
  qz::ui::Toolkit& toolkit_;
  std::uint32_t until_;
};

void runFor(qz::shell::Tracker& tracker, qz::ui::Toolkit& toolkit, std::uint32_t ms) {
  RunUntil client(tracker, toolkit, tracker.now() + ms);
  toolkit.run(client);
}

void phase(const char* name, qz::shell::Tracker& tracker, qz::ui::Toolkit& toolkit, std::uint32_t ms) {
  const std::uint32_t begin = tracker.now();
  std::printf("begin %s\n", name);
  std::fflush(stdout);
  runFor(tracker, toolkit, ms);
  std::printf("phase %s begin %lu end %lu\n", name, static_cast<unsigned long>(begin),
              static_cast<unsigned long>(tracker.now()));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint32_t seconds = argc > 1 ? static_cast<std::uint32_t>(std::atoi(argv[1])) : 15;
  qz::ui::Win32Toolkit toolkit;
  qz::midi::WinmmMidiSystem midi;
  qz::shell::Tracker tracker(toolkit, midi, qz::bench::emptyRecoveryFolder("recovery"));
  tracker.start();
  if (!tracker.initialised()) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  runFor(tracker, toolkit, 1000);  // the window paints, the feeder starts

  phase("idle", tracker, toolkit, seconds * 1000);

  qz::shell::MainWindow& w = tracker.mainWindow();
  for (int t = 2; t <= 10; ++t) w.menus.addTrack->userChoose();
  w.settings.tempo.setText("300");
  w.settings.linesPerBeat.setText("8");
  w.settings.length.setText("1000");
  w.settings.length.check();
  w.settings.realtimeRecord.setChecked(true);
  toolkit.hide(tracker.realtimeDialog().form);
  w.song.tracks.setCursor(1, 1);
  runFor(tracker, toolkit, 500);
  w.recordButton.userPress();  // count-in of no beats: recording from the first tick on
  phase("recording", tracker, toolkit, seconds * 1000);
  w.recordButton.userPress();
  std::printf("song tracks %d lines %d, cursor on line %d\n", w.song.trackCount(), w.song.length(),
              w.song.tracks.row());
  std::printf("done\n");
  std::fflush(stdout);
  return 0;
}
