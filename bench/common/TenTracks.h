#pragma once
// A tracker on the headless toolkit and the memory MIDI backend, with the
// drum track and nine instrument tracks added from the Track menu, as the
// native benchmarks start from.
#include <filesystem>

#include "midi/memory/MemoryMidiSystem.h"
#include "shell/Tracker.h"
#include "toolkit/headless/HeadlessToolkit.h"

namespace qz::bench {

struct TenTracks {
  TenTracks() {
    ui.setProgramFolder(std::filesystem::temp_directory_path().string());
    tracker.start();
    for (int t = 2; t <= 10; ++t) window().menus.menuaddtrack->userChoose();
  }
  shell::MainWindow& window() { return tracker.mainWindow(); }

  ui::HeadlessToolkit ui;
  midi::MemoryMidiSystem midi{{"Synth"}, {}};
  shell::Tracker tracker{ui, midi};
};

}  // namespace qz::bench
