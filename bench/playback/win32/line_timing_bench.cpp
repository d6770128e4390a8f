// Quenzel's play loop under Wine on a light song: one track, its Volume lane
// active, 300 BPM at 8 lines per beat (25 ms lines), 1200 lines, played from
// line 1 with the main window shown and the cursor moving down the grid.
// Each round prints its grid origin (when line 0 was due; line k is due k
// periods later), the line period and the CPU and wall time it took;
// line_timing.sh reads the virtual MIDI device's microsecond stamps for the
// times each line went out.
//
//   line_timing_bench.exe [ROUNDS] [shown|hidden|loop]
// "hidden" plays with the main window hidden, so that nothing is painted:
// the difference to "shown" is what painting on the loop's thread costs.
// "loop" plays lines 1 to 8 selected with "Loop selection" checked, for as
// many line periods as the song has lines: every eighth line is a wrap,
// whose lateness the script sets beside the other lines'.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/RecoveryFolder.h"
#include "midi/winmm/WinmmMidiSystem.h"
#include "shell/Tracker.h"
#include "toolkit/Keys.h"
#include "toolkit/win32/Win32Toolkit.h"

namespace {

double cpuMilliseconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ms = [](const FILETIME& t) {
    return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) /
           10000.0;
  };
  return ms(kernel) + ms(user);
}

// Microseconds on the performance counter, the clock the virtual MIDI
// device's timeGetTime and log stamps come from.
double microseconds() {
  static const double perMicrosecond = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1e6;
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / perMicrosecond;
}

// Runs the tracker's own loop until `until` (when given) or until playback
// has ended, then leaves it.
//
// While playing it also watches how the loop reaches each line. Every call
// the loop makes into it is a moment the loop's thread ran; for a line more
// than 1 ms late, the stretch without calls around its due time says where
// the time went: a wait on window messages that began well before the line
// (the wait and the messages handled after it ran past the due time), or
// one of the short sleeps of the last milliseconds (the thread was not
// running when its sleep ended).
class RunUntil : public qz::toolkit::LoopClient {
 public:
  RunUntil(qz::shell::Tracker& tracker, qz::toolkit::Toolkit& toolkit, std::optional<std::uint32_t> until)
      : tracker_(tracker), toolkit_(toolkit), until_(until) {}

  void onLoopPass() override {
    const double entered = microseconds();
    const std::optional<std::uint32_t> due = tracker_.nextDueTime();
    if (due) noteCrossing(*due, entered);
    tracker_.onLoopPass();
    if (due && tracker_.nextDueTime() != due) lineReached(*due, entered);
    last_ = {microseconds(), 0};
    bool done =
        until_ ? static_cast<std::int32_t>(tracker_.now() - *until_) >= 0 : !tracker_.player().playing();
    if (done) toolkit_.quit(0);
  }
  // The tracker's next line, or `until` when that comes first.
  std::optional<std::uint32_t> nextDueTime() override {
    const std::optional<std::uint32_t> due = tracker_.nextDueTime();
    if (!until_ || (due && static_cast<std::int32_t>(*due - *until_) < 0)) return due;
    return until_;
  }
  std::uint32_t now() override {
    const std::uint32_t now = tracker_.now();
    const double at = microseconds();
    std::optional<std::uint32_t> due = tracker_.nextDueTime();
    if (due) noteCrossing(*due, at);
    last_ = {at, due ? static_cast<std::int32_t>(*due - now) : 0};
    return now;
  }

  struct Causes {
    int lines = 0, late = 0;
    int longWait = 0;    // a wait on messages (and what followed it) ran past the line
    int shortSleep = 0;  // a short sleep of the final approach ran past the line
    int catchingUp = 0;  // due while an earlier late line was still being caught up
  };
  const Causes& causes() const { return causes_; }

 private:
  struct Call {
    double at = 0;
    std::int32_t left = 0;  // milliseconds to the due time, as the loop saw it
  };

  // The call at `at` is the first since the line fell due: the stretch
  // before it is the one that crossed the due time.
  void noteCrossing(std::uint32_t due, double at) {
    if (at >= due * 1000.0 && last_.at < due * 1000.0 && !crossing_.at) crossing_ = last_;
  }

  void lineReached(std::uint32_t due, double entered) {
    ++causes_.lines;
    if (entered - due * 1000.0 > 1000) {
      ++causes_.late;
      if (!crossing_.at) {
        ++causes_.catchingUp;
      } else if (crossing_.left > 2) {
        ++causes_.longWait;
      } else {
        ++causes_.shortSleep;
      }
    }
    crossing_ = {};
  }

  qz::shell::Tracker& tracker_;
  qz::toolkit::Toolkit& toolkit_;
  std::optional<std::uint32_t> until_;
  Causes causes_;
  Call last_;      // the loop's last call
  Call crossing_;  // the last call before the due time was passed
};

}  // namespace

constexpr int kLoopedLines = 8;

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 1;
  const char* mode = argc > 2 ? argv[2] : "shown";
  const bool hidden = std::strcmp(mode, "hidden") == 0;
  const bool looping = std::strcmp(mode, "loop") == 0;
  qz::toolkit::Win32Toolkit toolkit;
  qz::midi::WinmmMidiSystem midi;
  qz::shell::Tracker tracker(toolkit, midi, qz::bench::emptyRecoveryFolder("recovery"));
  tracker.start();
  if (!tracker.initialised()) return 1;

  qz::shell::MainWindow& w = tracker.mainWindow();
  w.settings.tempo.setText("300");
  w.settings.linesPerBeat.setText("8");
  w.settings.length.setText("1200");
  w.settings.length.check();
  w.song.effects.userClick(qz::song::kVolume, 1);  // Active: yes
  w.settings.playFromBeginning.setChecked(true);
  w.song.tracks.setCursor(1, 1);
  if (looping) {
    w.song.tracks.userMouseDown(1, 1);
    w.song.tracks.userDragTo(kLoopedLines, 1);
    w.song.tracks.userMouseUp(qz::toolkit::Grid::kLeftButton, 0, 0);
    w.settings.loopSelection.setChecked(true);
  }
  w.song.tracks.focus();
  std::printf("song tracks %d lines %d window %s\n", w.editor.trackCount(), w.editor.length(),
              hidden ? "hidden" : "shown");
  if (hidden) toolkit.hide(w.form);

  // Let the window paint the new song before anything is timed.
  RunUntil settle(tracker, toolkit, tracker.now() + 1000);
  toolkit.run(settle);

  for (int round = 0; round < rounds; ++round) {
    const double cpu = cpuMilliseconds();
    const DWORD wall = GetTickCount();
    w.form.userKeyDown(qz::toolkit::key::Control);
    const std::uint32_t origin =
        *tracker.nextDueTime() - static_cast<std::uint32_t>(tracker.player().period());
    const int period = tracker.player().period();
    // A loop never ends by itself: it is stopped once it has played as
    // many lines as the song has, half a period after the last.
    std::optional<std::uint32_t> until;
    if (looping) until = origin + static_cast<std::uint32_t>(period * w.editor.length() + period / 2);
    RunUntil playing(tracker, toolkit, until);
    toolkit.run(playing);
    if (looping) {
      // A loop that did not wrap would have played on down the song.
      std::printf("loop stopped before line %d of %d looped lines\n", tracker.player().line(), kLoopedLines);
      w.playButton.userPress();
    }
    const RunUntil::Causes& c = playing.causes();
    std::printf(
        "phase %s origin %lu period %d cpu_ms %.0f wall_ms %lu late %d long_wait %d short_sleep %d "
        "catching_up %d passage %d\n",
        mode, static_cast<unsigned long>(origin), period, cpuMilliseconds() - cpu,
        static_cast<unsigned long>(GetTickCount() - wall), c.late, c.longWait, c.shortSleep, c.catchingUp,
        looping ? kLoopedLines : 0);
    std::fflush(stdout);
  }
  return 0;
}
