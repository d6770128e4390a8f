#pragma once
// The tracker program: owns the main window, the input device dialog and the
// MIDI ports; runs start-up and the one loop that handles every later event.

#include <cstdint>
#include <optional>
#include <string>

#include "edit/Bookmarks.h"
#include "edit/EditCommands.h"
#include "edit/RealtimeDialog.h"
#include "shell/SongGridEvents.h"
#include "effects/EffectEntry.h"
#include "effects/EffectSettings.h"
#include "exports/ExportCommand.h"
#include "exports/WaveExportCommand.h"
#include "files/FileCommands.h"
#include "files/Recovery.h"
#include "input/KeyboardPiano.h"
#include "transport/Transport.h"
#include "instruments/Instruments.h"
#include "midiimport/ImportCommand.h"
#include "midi/InputPort.h"
#include "midi/MidiSystem.h"
#include "midi/OutputPort.h"
#include "playback/Playback.h"
#include "shell/InputDeviceDialog.h"
#include "shell/MainWindow.h"
#include "shell/OutputDevices.h"
#include "shell/TrackSwitchCommands.h"
#include "playback/SynthesizerFollower.h"
#include "shell/XgSelectors.h"
#include "sound/SynthesizerDevices.h"
#include "sound/WaveOutput.h"
#include "storage/Folders.h"
#include "toolkit/Toolkit.h"

namespace qz::shell {

// Exit codes of the program.
constexpr int kExitNormal = 0;
constexpr int kExitNoDevice = 1;  // a MIDI device could not be opened

class Tracker : public toolkit::LoopClient {
 public:
  // `recoveryFolder` holds the recovery copies of the songs with unsaved
  // changes (the user's local one unless a test gives its own).
  // `soundOutput` is what the built-in synthesizer plays through; without
  // one it is silent.
  Tracker(toolkit::Toolkit& toolkit, midi::MidiSystem& midi,
          std::string recoveryFolder = storage::recoveryFolder(), sound::WaveOutput* soundOutput = nullptr);

  // The main window's load event: reads the configuration and either builds
  // the song at once or asks for the input device first. A song file given
  // (the program's command line) is opened once start-up is done.
  void start(const std::string& songPath = {});
  // Runs the loop until the program ends; returns the exit code.
  int run();

  MainWindow& mainWindow() { return main_; }
  InputDeviceDialog& inputDialog() { return inputDeviceDialog_; }
  const midi::InputPort& inputPort() const { return input_; }
  const OutputDevices& outputDevices() const { return outputs_; }
  const playback::Player& player() const { return transport_.player(); }
  const effects::EffectEntry& effectEntry() const { return entry_; }
  const files::FileCommands& fileCommands() const { return files_; }
  const files::Recovery& recovery() const { return recovery_; }
  exports::ExportCommand& exportCommand() { return export_; }
  exports::WaveExportCommand& waveExportCommand() { return waveExport_; }
  const edit::Bookmarks& bookmarks() const { return bookmarks_; }
  const edit::EditCommands& editCommands() const { return edit_; }
  transport::Transport& transport() { return transport_; }
  TrackSwitchCommands& trackSwitchCommands() { return trackSwitches_; }
  const input::KeyboardPiano& piano() const { return piano_; }
  edit::RealtimeDialog& realtimeDialog() { return realtimeDialog_; }
  instruments::Instruments& instruments() { return instruments_; }
  bool initialised() const { return initialised_; }

  // ---- LoopClient
  void onLoopPass() override;
  std::optional<std::uint32_t> nextDueTime() override;
  std::uint32_t now() override { return midi_.now(); }

 private:
  // Start-up.
  void continueStartup();  // `continue`
  void takeChosenInputDevice();
  void finishStartup();
  // Warns about unsupported screen sizes, then lays the window out.
  void checkScreen();
  bool openInputDevice();

  // Song operations behind the settings and the Track menu.
  void addDrumTrack();
  void addInstrumentTrack();
  void deleteLastTrack();
  // The transport's settings, as the fields show them now.
  void tellTransportSettings();
  // The length box's value becomes the song's length.
  void applyLength();
  // The beat colours of the line numbers, for the lines per beat in force.
  void showBeats();

  // Undo and redo. A realtime take is a step still open until it ends: until
  // then both wait, greyed.
  void undo();
  void redo();
  void moveInHistory(bool back);
  // The Edit menu's Undo and Redo name their steps, greyed when there is
  // nothing to do.
  void showUndoRedo();

  // The tempo box follows the measured tempo while another sequencer's
  // clock leads.
  void showLeadingTempo();

  // Commands.
  void chooseOutputDevice(int entry);
  // The sound font the built-in synthesizer plays with, loaded when it is
  // chosen; a machine without sound output told once.
  void prepareBuiltInSynthesizer();
  // False after a message naming the file, what is wrong and `consequence`.
  bool loadSoundFont(const std::string& path, const char* consequence);
  // "SoundFont...": a file picked, loaded and remembered.
  void chooseSoundFont();
  // Quit's end of the program: the MIDI devices released in order.
  void quit();
  void forgetInputDevice();
  // "Send MIDI clock" or "Follow MIDI clock" switched, and remembered.
  void switchClock(toolkit::MenuItem& item);
  void showHelp();
  void showAbout();

  // Every key going down anywhere in the main window comes here first.
  void onMainWindowKeyDown(int key);

  void endProgram(int exitCode);
  std::string configPath();
  // The sound font chosen in mtconfig.ini, else the one beside the program.
  std::string soundFontPath();

  toolkit::Toolkit& ui_;
  // The system's devices and the built-in synthesizer: what every port uses.
  sound::SynthesizerDevices devices_;
  midi::MidiSystem& midi_;
  std::optional<int> leadingTempo_;  // shown in the tempo box
  MainWindow main_;
  InputDeviceDialog inputDeviceDialog_;
  midi::OutputPort out_;
  OutputDevices outputs_;
  playback::SynthesizerFollower synthesizer_{main_.editor.model, out_};
  XgSelectors xg_;
  instruments::Instruments instruments_;
  effects::EffectEntry entry_;
  effects::EffectSettings effectSettings_;
  files::FileCommands files_;
  exports::ExportCommand export_;
  exports::WaveExportCommand waveExport_;
  midiimport::ImportCommand import_;
  edit::Bookmarks bookmarks_;
  edit::EditCommands edit_;
  midi::InputPort input_;
  edit::RealtimeDialog realtimeDialog_;
  transport::Transport transport_;
  input::KeyboardPiano piano_;
  shell::SongGridEvents gridEvents_;
  files::Recovery recovery_;
  TrackSwitchCommands trackSwitches_;

  std::string inputLine_;
  std::string startSong_;
  int inputCount_ = 0;
  int inputDevice_ = 0;
  bool noInput_ = false;
  bool initialised_ = false;
  bool ended_ = false;
  bool historyWaitsForTake_ = false;
  bool soundProblemShown_ = false;
  std::string failedSoundFont_;  // not tried again until another is chosen
};

}  // namespace qz::shell
