// Quenzel's play loop under Wine on a light song: one track, its Volume lane
// active, 300 BPM at 8 lines per beat (25 ms lines), 1200 lines, played from
// line 1 with the main window shown and the cursor moving down the grid.
// Each round prints its grid origin (when line 0 was due; line k is due k
// periods later), the line period and the CPU and wall time it took;
// line_timing.sh reads the virtual MIDI device's microsecond stamps for the
// times each line went out.
//
//   line_timing_bench.exe [ROUNDS] [shown|hidden]
// "hidden" plays with the main window hidden, so that nothing is painted:
// the difference to "shown" is what painting on the loop's thread costs.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "midi/winmm/WinmmMidiSystem.h"
#include "shell/Tracker.h"
#include "toolkit/Keys.h"
#include "toolkit/win32/Win32Toolkit.h"

namespace {

double cpuMilliseconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ms = [](const FILETIME& t) {
    return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
  };
  return ms(kernel) + ms(user);
}

// Runs the tracker's own loop until `until` (when given) or until playback
// has ended, then leaves it.
class RunUntil : public qz::ui::LoopClient {
 public:
  RunUntil(qz::shell::Tracker& tracker, qz::ui::Toolkit& toolkit, std::optional<std::uint32_t> until)
      : tracker_(tracker), toolkit_(toolkit), until_(until) {}
  void onLoopPass() override {
    tracker_.onLoopPass();
    bool done = until_ ? static_cast<std::int32_t>(tracker_.now() - *until_) >= 0 : !tracker_.player().playing();
    if (done) toolkit_.quit(0);
  }
  std::optional<std::uint32_t> nextDueTime() override { return until_ ? until_ : tracker_.nextDueTime(); }
  std::uint32_t now() override { return tracker_.now(); }

 private:
  qz::shell::Tracker& tracker_;
  qz::ui::Toolkit& toolkit_;
  std::optional<std::uint32_t> until_;
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 1;
  const bool hidden = argc > 2 && std::strcmp(argv[2], "hidden") == 0;
  qz::ui::Win32Toolkit toolkit;
  qz::midi::WinmmMidiSystem midi;
  qz::shell::Tracker tracker(toolkit, midi);
  tracker.start();
  if (!tracker.initialised()) return 1;

  qz::shell::MainWindow& w = tracker.mainWindow();
  w.settings.bpm.setText("300");
  w.settings.number.setText("8");
  w.settings.length.setText("1200");
  w.settings.length.check();
  w.song.effects.userClick(qz::song::kVolume, 1);  // Active: yes
  w.settings.begin.setChecked(true);
  w.song.tracks.setCursor(1, 1);
  w.song.tracks.focus();
  std::printf("song tracks %d lines %d window %s\n", w.song.trackCount(), w.song.length(),
              hidden ? "hidden" : "shown");
  if (hidden) toolkit.hide(w.form);

  // Let the window paint the new song before anything is timed.
  RunUntil settle(tracker, toolkit, tracker.now() + 1000);
  toolkit.run(settle);

  for (int round = 0; round < rounds; ++round) {
    const double cpu = cpuMilliseconds();
    const DWORD wall = GetTickCount();
    w.form.userKeyDown(qz::ui::key::Control);
    const std::uint32_t origin =
        *tracker.nextDueTime() - static_cast<std::uint32_t>(tracker.player().period());
    RunUntil playing(tracker, toolkit, std::nullopt);
    toolkit.run(playing);
    std::printf("phase %s origin %lu period %d cpu_ms %.0f wall_ms %lu\n", hidden ? "hidden" : "shown",
                static_cast<unsigned long>(origin), tracker.player().period(), cpuMilliseconds() - cpu,
                static_cast<unsigned long>(GetTickCount() - wall));
    std::fflush(stdout);
  }
  return 0;
}
