#pragma once
// A tracker as a user meets it, without a screen or a synthesizer: the
// headless toolkit answers dialogs as scripted, the memory MIDI backend
// records what is sent, and the program folder is a fresh temporary one.

#include <memory>
#include <string>
#include <vector>

#include "midi/memory/MemoryMidiSystem.h"
#include "sound/memory/MemoryWaveOutput.h"
#include "shell/Tracker.h"
#include "toolkit/headless/HeadlessToolkit.h"

namespace qz::test {

struct TrackerSetup {
  int screenWidth = 1024;
  int screenHeight = 768;
  std::vector<std::string> outputs{"Synth A"};
  std::vector<std::string> inputs{"Keys 1"};
  // First line of mtconfig.ini; nothing = no file at all.
  std::optional<std::string> configText = std::string("input=0\r\n");
  // The shipped drumbank.ini and instrubank.ini beside the program, as the
  // installer lays them out.
  bool bankFiles = true;
  // Where the recovery copies go; empty: a folder inside the fixture's own.
  std::string recoveryFolder;
};

class TrackerFixture {
 public:
  explicit TrackerFixture(TrackerSetup setup = {});
  ~TrackerFixture();

  // Runs the load event and the loop's first passes.
  void start();

  toolkit::HeadlessToolkit ui;
  std::unique_ptr<midi::MemoryMidiSystem> midi;
  // What the built-in synthesizer plays into.
  sound::MemoryWaveOutput sound;
  std::unique_ptr<shell::Tracker> tracker;

  shell::MainWindow& main() { return tracker->mainWindow(); }
  editor::SongEditor& song() { return tracker->mainWindow().editor; }
  toolkit::Grid& grid() { return main().song.tracks; }

  std::string folder() const { return folder_; }
  std::string configPath() const { return folder_ + "/mtconfig.ini"; }
  std::string recoveryFolder() const { return recoveryFolder_; }
  std::string readConfig() const;
  // Picks a menu entry by its caption, as the user would.
  bool choose(const std::string& caption);
  // Message texts shown so far.
  std::vector<std::string> messageTexts() const;

 private:
  std::string folder_;
  std::string recoveryFolder_;
};

}  // namespace qz::test
