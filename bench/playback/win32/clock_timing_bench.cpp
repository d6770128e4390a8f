// MIDI clock under Wine, timed from outside the program by the virtual MIDI
// device's microsecond stamps (clock_timing.sh reads them).
//
//   clock_timing_bench.exe send SECONDS
// plays a song at 180 BPM, 4 lines per beat, with "Send MIDI clock" on, for
// SECONDS, and prints the line period and the lines per beat;
//   clock_timing_bench.exe follow SECONDS
// arms playback with "Follow MIDI clock" on (the mtconfig.ini beside it
// says so), prints "ready", and plays what the device's clock plays until
// the device stops it or SECONDS have passed.
// Track 1's Volume lane is active, so every line sends one controller
// message first: the line's place in the log.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "common/RecoveryFolder.h"
#include "midi/winmm/WinmmMidiSystem.h"
#include "shell/Tracker.h"
#include "toolkit/Keys.h"
#include "toolkit/win32/Win32Toolkit.h"

namespace {

// The tracker's own loop until `until`, or once playing has begun and
// ended again.
class RunUntil : public qz::toolkit::LoopClient {
 public:
  RunUntil(qz::shell::Tracker& tracker, qz::toolkit::Toolkit& toolkit, std::uint32_t until)
      : tracker_(tracker), toolkit_(toolkit), until_(until) {}

  void onLoopPass() override {
    tracker_.onLoopPass();
    const bool playing = tracker_.player().playing();
    if (playing) played_ = true;
    if ((played_ && !playing) || static_cast<std::int32_t>(tracker_.now() - until_) >= 0) toolkit_.quit(0);
  }
  std::optional<std::uint32_t> nextDueTime() override {
    const std::optional<std::uint32_t> due = tracker_.nextDueTime();
    if (due && static_cast<std::int32_t>(*due - until_) < 0) return due;
    return until_;
  }
  std::uint32_t now() override { return tracker_.now(); }

 private:
  qz::shell::Tracker& tracker_;
  qz::toolkit::Toolkit& toolkit_;
  std::uint32_t until_;
  bool played_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const bool sending = argc > 1 && std::strcmp(argv[1], "send") == 0;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
  qz::toolkit::Win32Toolkit toolkit;
  qz::midi::WinmmMidiSystem midi;
  qz::shell::Tracker tracker(toolkit, midi, qz::bench::emptyRecoveryFolder("recovery"));
  tracker.start();
  if (!tracker.initialised()) return 1;

  qz::shell::MainWindow& w = tracker.mainWindow();
  const int linesPerBeat = 4;
  w.settings.tempo.setText(sending ? "180" : "120");
  w.settings.linesPerBeat.setText(std::to_string(linesPerBeat));
  // Enough lines for the run: at 180 BPM sending, up to 150 BPM following.
  const int fastest = sending ? 181 : 150;
  w.settings.length.setText(std::to_string(seconds * fastest * linesPerBeat / 60 + 64));
  w.settings.length.check();
  w.song.effects.userClick(qz::song::kVolume, 1);  // Active: yes
  w.settings.playFromBeginning.setChecked(true);
  w.song.tracks.setCursor(1, 1);
  w.song.tracks.focus();
  if (sending != w.menus.sendClock->checked()) w.menus.sendClock->userChoose();

  RunUntil settle(tracker, toolkit, tracker.now() + 1000);
  toolkit.run(settle);

  w.playButton.userPress();
  std::printf("ready lines_per_beat %d period %d following %d\n", linesPerBeat, tracker.player().period(),
              tracker.transport().armed() ? 1 : 0);
  std::fflush(stdout);
  RunUntil playing(tracker, toolkit, tracker.now() + static_cast<std::uint32_t>(seconds) * 1000);
  toolkit.run(playing);
  if (tracker.player().playing()) w.playButton.userPress();
  std::printf("done period %d ignored %llu dropped_clocks %llu dropped_notes %llu\n",
              tracker.player().period(),
              static_cast<unsigned long long>(tracker.transport().follower().ignoredCount()),
              static_cast<unsigned long long>(tracker.inputPort().droppedClockCount()),
              static_cast<unsigned long long>(tracker.inputPort().droppedCount()));
  std::fflush(stdout);
  return 0;
}
