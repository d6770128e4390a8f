#pragma once
// A tracker on the headless toolkit and the memory MIDI backend, with the
// drum track and nine instrument tracks added from the Track menu, as the
// native benchmarks start from. Its program folder holds the shipped bank
// files, so that start-up has nothing to report and a benchmark that finds
// a message box knows its own work went wrong.
#include <filesystem>
#include <string>

#include "common/RecoveryFolder.h"
#include "midi/memory/MemoryMidiSystem.h"
#include "shell/Tracker.h"
#include "toolkit/headless/HeadlessToolkit.h"

namespace qz::bench {

struct TenTracks {
  TenTracks() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quenzel-bench";
    std::filesystem::create_directories(folder);
    for (const char* name : {"drumbank.ini", "instrubank.ini"}) {
      std::filesystem::copy_file(std::filesystem::path(QZ_DATA_FOLDER) / name, folder / name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    ui.setProgramFolder(folder.string());
    tracker.start();
    for (int t = 2; t <= 10; ++t) window().menus.addTrack->userChoose();
  }
  shell::MainWindow& window() { return tracker.mainWindow(); }

  // The longest song with every note column of every track in use: notes
  // of changing pitch and velocity, and a "stop" on every fourth line.
  void fillEveryNoteColumn() {
    shell::MainWindow& w = window();
    editor::SongEditor& song = w.editor;
    w.settings.length.box.setText(std::to_string(song::kMaxLength));
    w.settings.length.check();
    for (int t = 1; t <= song.trackCount(); ++t) {
      const int channel = song.track[static_cast<std::size_t>(t)].channel;
      for (int k = 1; k <= song::kNoteColumns; ++k) {
        for (int l = 1; l <= song.length(); ++l) {
          if (l % 4 == 3) {
            song.writeStop(t, k, l);
          } else {
            song.writeNote(t, k, l,
                           song::NoteEntry::note(0x90 | channel, 36 + (l + k) % 60, 40 + (l * 3 + t) % 88));
          }
        }
      }
    }
  }

  // Every lane of every track holds a value on every line and is active.
  void fillEveryLaneActive() {
    editor::SongEditor& song = window().editor;
    for (int t = 1; t <= song.trackCount(); ++t) {
      for (int e = song::kVolume; e <= song::kLaneCount; ++e) {
        for (int l = 1; l <= song.length(); ++l) song.model.setLaneValue(t, e, l, (l / 16 * 7 + e + t) % 128);
        if (!song.track[static_cast<std::size_t>(t)].active[static_cast<std::size_t>(e)]) {
          window().song.effects.userClick(e, 3 * t - 2);
        }
      }
    }
  }

  toolkit::HeadlessToolkit ui;
  midi::MemoryMidiSystem midi{{"Synth"}, {}};
  shell::Tracker tracker{
      ui, midi, emptyRecoveryFolder(std::filesystem::temp_directory_path() / "quenzel-bench-recovery")};
};

}  // namespace qz::bench
