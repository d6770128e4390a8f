// Quenzel's play loop under Wine, beside a busy-polling loop playing the same
// song in the same process. The song: ten tracks, every lane active, 300 BPM
// at 8 lines per beat (25 ms lines), 400 lines. Each phase prints its grid
// origin (when line 0 was due: the first line is due one period later), its
// line period and the CPU time and wall time it took; wine_bench.sh reads the
// virtual MIDI device's log for the times each line went out.
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "common/RecoveryFolder.h"
#include "midi/winmm/WinmmMidiSystem.h"
#include "shell/Tracker.h"
#include "toolkit/win32/Win32Toolkit.h"

namespace {

constexpr int kCtrlKey = 17;

double cpuMilliseconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ms = [](const FILETIME& t) {
    return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) /
           10000.0;
  };
  return ms(kernel) + ms(user);
}

// Runs the tracker's own loop until playback has ended, then leaves it.
class UntilStopped : public qz::toolkit::LoopClient {
 public:
  UntilStopped(qz::shell::Tracker& tracker, qz::toolkit::Toolkit& toolkit)
      : tracker_(tracker), toolkit_(toolkit) {}
  void onLoopPass() override {
    tracker_.onLoopPass();
    if (!tracker_.player().playing()) toolkit_.quit(0);
  }
  std::optional<std::uint32_t> nextDueTime() override { return tracker_.nextDueTime(); }
  std::uint32_t now() override { return tracker_.now(); }

 private:
  qz::shell::Tracker& tracker_;
  qz::toolkit::Toolkit& toolkit_;
};

// Lets the window paint the new song before anything is timed.
class Settle : public qz::toolkit::LoopClient {
 public:
  Settle(qz::shell::Tracker& tracker, qz::toolkit::Toolkit& toolkit, std::uint32_t ms)
      : tracker_(tracker), toolkit_(toolkit), until_(tracker.now() + ms) {}
  void onLoopPass() override {
    if (static_cast<std::int32_t>(tracker_.now() - until_) >= 0) toolkit_.quit(0);
  }
  std::optional<std::uint32_t> nextDueTime() override { return until_; }
  std::uint32_t now() override { return tracker_.now(); }

 private:
  qz::shell::Tracker& tracker_;
  qz::toolkit::Toolkit& toolkit_;
  std::uint32_t until_;
};

// The reference: yield to the window system and look at the clock on every
// pass, never sleeping.
void busyPoll(qz::shell::Tracker& tracker) {
  while (tracker.player().playing()) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    tracker.onLoopPass();
  }
}

template <typename Loop>
void phase(const char* name, qz::shell::Tracker& tracker, Loop&& loop) {
  double cpu = cpuMilliseconds();
  DWORD wall = GetTickCount();
  tracker.mainWindow().song.tracks.userKeyDown(kCtrlKey);  // "Play from beginning" is on
  std::uint32_t origin = *tracker.nextDueTime() - static_cast<std::uint32_t>(tracker.player().period());
  loop();
  std::printf("phase %s origin %lu period %d cpu_ms %.0f wall_ms %lu\n", name,
              static_cast<unsigned long>(origin), tracker.player().period(), cpuMilliseconds() - cpu,
              static_cast<unsigned long>(GetTickCount() - wall));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 1;
  qz::toolkit::Win32Toolkit toolkit;
  qz::midi::WinmmMidiSystem midi;
  qz::shell::Tracker tracker(toolkit, midi, qz::bench::emptyRecoveryFolder("recovery"));
  tracker.start();
  if (!tracker.initialised()) return 1;

  qz::shell::MainWindow& w = tracker.mainWindow();
  for (int t = 2; t <= 10; ++t) w.menus.addTrack->userChoose();
  w.settings.tempo.setText("300");
  w.settings.linesPerBeat.setText("8");
  w.settings.length.setText("400");
  w.settings.length.check();
  qz::editor::SongEditor& song = w.editor;
  for (int t = 1; t <= song.trackCount(); ++t) {
    for (int lane = qz::song::kVolume; lane <= qz::song::kLaneCount; ++lane)
      w.song.effects.userClick(lane, 3 * t - 2);
  }
  w.settings.playFromBeginning.setChecked(true);
  std::printf("song tracks %d lines %d\n", song.trackCount(), song.length());

  Settle settle(tracker, toolkit, 1000);
  toolkit.run(settle);

  for (int round = 0; round < rounds; ++round) {
    phase("stepped", tracker, [&] {
      UntilStopped client(tracker, toolkit);
      toolkit.run(client);
    });
    phase("busy", tracker, [&] { busyPoll(tracker); });
  }
  return 0;
}
