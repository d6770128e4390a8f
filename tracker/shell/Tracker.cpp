#include "shell/Tracker.h"

#include "effects/Interpolation.h"
#include "playback/SynthesizerFollower.h"
#include "midi/ChannelReset.h"
#include "shell/Config.h"
#include "texts/Texts.h"
#include "song/Numbers.h"
#include "toolkit/Keys.h"

namespace qz::shell {

namespace {
int wholeNumberIn(const toolkit::TextBox& box) { return static_cast<int>(song::numericValue(box.text())); }

// A field's change event does what it did and then `then`.
void alsoOn(std::function<void()>& event, std::function<void()> then) {
  event = [before = std::move(event), then = std::move(then)] {
    if (before) before();
    then();
  };
}
}  // namespace

Tracker::Tracker(toolkit::Toolkit& toolkit, midi::MidiSystem& midi, std::string recoveryFolder,
                 sound::WaveOutput* soundOutput)
    : ui_(toolkit),
      devices_(midi, soundOutput),
      midi_(devices_),
      main_(toolkit, {[this] { applyLength(); }, [this](bool on) { main_.song.setExtendedArea(on); }}),
      inputDeviceDialog_(toolkit),
      out_(midi_),
      outputs_(out_, main_.menus.outputDeviceItems, *main_.menus.builtInSynthesizer),
      xg_(main_.editor.model, main_.reverb, main_.chorus, main_.variation,
          [this] { main_.editor.closeStep(texts::kStepXgEffect); }),
      instruments_(toolkit, main_.editor, out_, main_.form),
      entry_(toolkit, main_.editor, main_.song.tracks, main_.progress),
      effectSettings_(
          toolkit, main_.editor, main_.progress,
          {[this] { return transport_.playing(); }, [this](int track) { instruments_.open(track); }}),
      files_(toolkit, main_.editor, main_.progress,
             {[this] { quit(); }, [this] { recovery_.discardCopy(); }}),
      export_(toolkit, main_.editor, main_.progress),
      waveExport_(toolkit, main_.editor.model, main_.progress, [this] { return soundFontPath(); }),
      import_(toolkit, main_.editor, files_, main_.progress),
      bookmarks_(
          toolkit, main_.editor, main_.song.tracks, main_.bookmark, main_.addBookmarkButton,
          main_.deleteBookmarkButton,
          [this](toolkit::PictureButton& button, const char* bitmap) { main_.showSkin(button, bitmap); },
          files::kMaxBookmarks),
      edit_(toolkit, main_.editor, main_.song.tracks, main_.form),
      input_(midi_),
      realtimeDialog_(toolkit, main_.settings.realtimeRecord),
      transport_({toolkit, midi_, main_.editor, main_.song.tracks, out_, input_, main_.form, main_.playButton,
                  main_.recordButton}),
      piano_(input_, {[this] { transport_.toggleStepRecording(); },
                      [this] { transport_.notes().emptyCellAtCursor(); },
                      [this] { transport_.notes().writeStopAtCursor(); }}),
      gridEvents_({toolkit, main_.song, entry_, piano_, transport_, main_.settings.followCursor,
                   *main_.form.menuBar().find("Edit")}),
      recovery_(toolkit, main_.editor, std::move(recoveryFolder),
                {[this] { return transport_.playing(); }, [this] { return files_.fileName(); },
                 [this](song::SongModel&& song) { files_.putInPlaceAsNew(std::move(song)); }}),
      trackSwitches_({toolkit, main_.song, transport_, *main_.menus.muteTrack, *main_.menus.soloTrack}) {
  MainWindow::Menus& m = main_.menus;
  m.newSong->onClick = [this] { files_.onNew(); };
  m.open->onClick = [this] { files_.onOpen(); };
  m.save->onClick = [this] { files_.onSave(); };
  m.saveAs->onClick = [this] { files_.onSaveAs(); };
  m.exportSong->onClick = [this] { export_.onExport(); };
  m.exportWave->onClick = [this] { waveExport_.onExport(); };
  m.importSong->onClick = [this] { import_.onImport(); };
  m.quit->onClick = [this] { files_.onQuit(); };
  m.askInputDevice->onClick = [this] { forgetInputDevice(); };
  m.sendClock->onClick = [this] { switchClock(*main_.menus.sendClock); };
  m.followClock->onClick = [this] { switchClock(*main_.menus.followClock); };
  m.help->onClick = [this] { showHelp(); };
  m.about->onClick = [this] { showAbout(); };
  m.addTrack->onClick = [this] {
    editor::StepScope step(main_.editor, texts::kStepAddTrack);
    addInstrumentTrack();
  };
  m.deleteTrack->onClick = [this] { deleteLastTrack(); };
  m.undo->onClick = [this] { undo(); };
  m.redo->onClick = [this] { redo(); };
  main_.editor.onHistoryChanged = [this] { showUndoRedo(); };
  showUndoRedo();
  m.cut->onClick = [this] { edit_.cutSelection(); };
  m.copy->onClick = [this] { edit_.copySelection(); };
  m.paste->onClick = [this] { edit_.pasteClipboard(); };
  m.fixedVelocity->onClick = [this] { edit_.setSelectionVelocity(); };
  m.velocityPercent->onClick = [this] { edit_.scaleSelectionVelocity(); };
  m.transpose->onClick = [this] { edit_.transposeSelection(); };
  // The Edit menu's "Loop selection" and the check box of the same name are
  // one switch.
  toolkit::CheckBox& loop = main_.settings.loopSelection;
  m.loopSelection->onClick = [&loop] { loop.setChecked(!loop.checked()); };
  loop.onClick = [this, &loop] { main_.menus.loopSelection->setChecked(loop.checked()); };
  // The transport is told its settings anew whenever one of them changes.
  edit::SettingsPanel& s = main_.settings;
  for (toolkit::CheckBox* box : {&s.playFromBeginning, &s.loopSelection, &s.recordVelocity, &s.realtimeRecord,
                                 &realtimeDialog_.metronome}) {
    alsoOn(box->onClick, [this] { tellTransportSettings(); });
  }
  for (fields::NumberField* field : {&s.defaultVelocity, &realtimeDialog_.beatsBeforeStart}) {
    alsoOn(field->onTextChanged, [this] { tellTransportSettings(); });
  }
  tellTransportSettings();
  for (int i = 0; i < kOutputMenuEntries; ++i) {
    m.outputDeviceItems[static_cast<std::size_t>(i)]->onClick = [this, i] { chooseOutputDevice(i); };
  }
  m.builtInSynthesizer->onClick = [this] { chooseOutputDevice(OutputDevices::kBuiltInEntry); };
  m.soundFont->onClick = [this] { chooseSoundFont(); };
  main_.form.onClose = [this] { files_.onQuit(); };

  inputDeviceDialog_.onConfirm = [this] { takeChosenInputDevice(); };
  inputDeviceDialog_.onQuit = [this] { endProgram(kExitNormal); };

  out_.showError = [this](const std::string& text) {
    ui_.messageBox(text, texts::kAppTitle, toolkit::MsgButtons::Ok, toolkit::MsgIcon::None);
  };
  input_.setWakeHook([this] { ui_.wake(); });
  main_.form.onKeyDown = [this](int key) { onMainWindowKeyDown(key); };
  main_.song.effects.onClick = [this] {
    effectSettings_.clicked(main_.song.effects.col(), main_.song.effects.row());
  };
}

void Tracker::tellTransportSettings() {
  const edit::SettingsPanel& s = main_.settings;
  transport::Transport::Settings settings;
  settings.playFromBeginning = s.playFromBeginning.checked();
  settings.loopSelection = s.loopSelection.checked();
  settings.countInBeats = wholeNumberIn(realtimeDialog_.beatsBeforeStart.box);
  settings.metronome = realtimeDialog_.metronome.checked();
  settings.record.defaultVelocity = wholeNumberIn(s.defaultVelocity.box);
  settings.record.recordVelocity = s.recordVelocity.checked();
  settings.record.realtimeRecord = s.realtimeRecord.checked();
  settings.sendClock = main_.menus.sendClock->checked();
  settings.followClock = main_.menus.followClock->checked();
  transport_.setSettings(settings);
}

std::string Tracker::configPath() { return ui_.programFile(texts::kConfigFile); }

std::string Tracker::soundFontPath() {
  std::optional<std::string> chosen = readSetting(configPath(), kSoundFontKey);
  return chosen && !chosen->empty() ? *chosen : ui_.programFile(texts::kSoundFontFile);
}

// ---- start-up

void Tracker::start(const std::string& songPath) {
  startSong_ = songPath;
  main_.editor.initialising = true;
  piano_.detectKeyboardLayout(ui_.keyboardLayout());
  inputDevice_ = 0;
  inputLine_ = readInputLine(configPath());
  const ClockSwitches clock = readClockSwitches(configPath());
  main_.menus.sendClock->setChecked(clock.send);
  main_.menus.followClock->setChecked(clock.follow);
  tellTransportSettings();
  continueStartup();
}

int Tracker::run() { return ui_.run(*this); }

void Tracker::continueStartup() {
  inputCount_ = midi_.inputCount();
  if (inputCount_ < 1) {
    noInput_ = true;
    finishStartup();
    return;
  }
  std::optional<int> device = inputDeviceOf(inputLine_);
  if (!device) {
    std::vector<std::string> names;
    for (int d = 0; d < inputCount_; ++d) names.push_back(midi_.inputName(d));
    inputDeviceDialog_.fill(names);
    ui_.show(inputDeviceDialog_.form);
    inputDeviceDialog_.deviceList.focus();
    return;  // the dialog's "Ok" goes on with takeChosenInputDevice
  }
  inputDevice_ = *device;
  finishStartup();
}

void Tracker::takeChosenInputDevice() {
  inputDevice_ = inputDeviceDialog_.deviceList.selected();
  ui_.hide(inputDeviceDialog_.form);
  if (!writeInputLine(configPath(), inputDevice_)) {
    // The choice still holds for this run; only remembering it failed.
    ui_.messageBox(texts::kCannotWrite + configPath() + texts::kInputDeviceAskedAgain, texts::kAppTitle,
                   toolkit::MsgButtons::Ok, toolkit::MsgIcon::Exclamation);
  }
  finishStartup();
}

void Tracker::checkScreen() {
  toolkit::ScreenSize twips = ui_.screenSize();
  int width = static_cast<int>(song::roundHalfEven(twips.width * 0.06667));
  int height = static_cast<int>(song::roundHalfEven(twips.height * 0.06667));
  if (!supportedWidth(width)) {
    ui_.messageBox(texts::kUnsupportedResolution, texts::kErrorTitleLowerCase, toolkit::MsgButtons::Ok,
                   toolkit::MsgIcon::Critical);
  }
  if (height < 600) {
    ui_.messageBox(texts::kUnsupportedResolution, texts::kErrorTitleLowerCase, toolkit::MsgButtons::Ok,
                   toolkit::MsgIcon::Critical);
  }
  main_.layOut(width, height, ui_.usableClientHeight());
}

void Tracker::finishStartup() {
  views::SongDocument& song = main_.song;
  checkScreen();
  song.writeFixedTexts();
  instruments_.loadBanks();
  ui_.show(main_.form);

  addDrumTrack();
  applyLength();
  main_.editor.setCursor(1, 1);
  main_.editor.followCursorTrack();

  if (!noInput_ && !openInputDevice()) return;

  outputs_.fillMenu(devices_.builtInDevice());
  // Where the system offers no MIDI output at all, the built-in synthesizer
  // plays from the start.
  chooseOutputDevice(devices_.builtInDevice() == 0 ? OutputDevices::kBuiltInEntry : 0);
  if (ended_) return;
  // The empty song the program starts with is where its history begins, and
  // it is not modified.
  main_.editor.startNewHistory();
  main_.editor.clearModified();

  if (inputCount_ >= 1) input_.start();
  main_.editor.initialising = false;
  song.tracks.setRedraw(true);
  song.tracks.focus();
  initialised_ = true;
  // A recovered song is the newer work: when the user takes it, a song
  // named on the command line is not opened over it.
  if (recovery_.offerLeftCopies()) return;
  if (!startSong_.empty()) files_.openAtStart(startSong_);
}

bool Tracker::openInputDevice() {
  if (input_.open(inputDevice_)) return true;
  ui_.messageBox(texts::kNoInputDevice, texts::kErrorTitle, toolkit::MsgButtons::Ok,
                 toolkit::MsgIcon::Critical);
  endProgram(kExitNoDevice);
  return false;
}

// ---- song operations

void Tracker::addDrumTrack() {
  main_.editor.createTrack(song::TrackKind::Drum, main_.progress);
  main_.editor.showCurrentEffectColumn(main_.progress);
}

void Tracker::addInstrumentTrack() {
  editor::SongEditor& song = main_.editor;
  if (song.trackCount() > 9) {
    ui_.messageBox(texts::kTooManyTracks, texts::kErrorTitle, toolkit::MsgButtons::Ok,
                   toolkit::MsgIcon::Critical);
    // Refused, the command still sends every track's sound, as a new track
    // would have it sent.
    playback::sendTrackSounds(song.model, out_);
  } else {
    song.createTrack(song::TrackKind::Instrument, main_.progress);
  }
  song.showCurrentEffectColumn(main_.progress);
}

void Tracker::deleteLastTrack() {
  editor::StepScope step(main_.editor, texts::kStepDeleteTrack);
  if (!main_.editor.deleteLastTrack()) {
    ui_.messageBox(texts::kDrumTrackStays, texts::kErrorTitleLowerCase, toolkit::MsgButtons::Ok,
                   toolkit::MsgIcon::Critical);
  }
}

void Tracker::applyLength() {
  views::SongDocument& song = main_.song;
  song.resizeLines(main_.settings.length.value(), main_.progress);
  song.numberLines(main_.progress);
  showBeats();
  song.showNewEffectLines(main_.progress);
}

void Tracker::showBeats() {
  const auto linesPerBeat = static_cast<int>(song::roundHalfEven(main_.editor.model.linesPerBeat()));
  main_.song.showBeatColours(linesPerBeat, main_.progress);
}

// ---- undo and redo

void Tracker::undo() { moveInHistory(true); }

void Tracker::redo() { moveInHistory(false); }

void Tracker::moveInHistory(bool back) {
  if (transport_.realtime().running()) return;
  // A value typed and not yet entered is dropped, not made a step: the
  // step taken back may move or remove the cell it was typed into.
  entry_.drop();
  // A selection that loops stays selected: the cursor stays where it is.
  const bool selectionLoops = transport_.player().playing() && transport_.player().walk().loopingSelection();
  const auto cursor = selectionLoops ? editor::SongEditor::CursorAfterStep::Stays
                                     : editor::SongEditor::CursorAfterStep::GoesToStep;
  if (back ? main_.editor.undo(cursor) : main_.editor.redo(cursor)) main_.song.tracks.focus();
}

void Tracker::showUndoRedo() {
  const song::History& history = main_.editor.history();
  historyWaitsForTake_ = transport_.realtime().running();
  auto show = [this](toolkit::MenuItem& item, const char* verb, bool can, const std::string& step) {
    std::string caption = can && !step.empty() ? std::string(verb) + " " + step : std::string(verb);
    if (item.caption() != caption) item.setCaption(caption);
    item.setEnabled(can && !historyWaitsForTake_);
  };
  show(*main_.menus.undo, texts::kUndo, history.canUndo(), history.undoLabel());
  show(*main_.menus.redo, texts::kRedo, history.canRedo(), history.redoLabel());
}

// ---- commands

void Tracker::chooseOutputDevice(int entry) {
  if (!outputs_.select(entry)) {
    ui_.messageBox(texts::kNoOutputDevice, texts::kErrorTitle, toolkit::MsgButtons::Ok,
                   toolkit::MsgIcon::Critical);
    input_.close();
    endProgram(kExitNoDevice);
    return;
  }
  if (outputs_.builtInSelected()) prepareBuiltInSynthesizer();
  // The new device learns nothing of what the old one was playing: its notes
  // are released (the note-offs stay pending for playback), every channel
  // but the last is reset, XG mode is set up and every track's sound resent.
  for (int c = 0; c < midi::kResetChannels; ++c) {
    for (int j = 1; j <= song::kNoteColumns; ++j) {
      const std::optional<midi::ShortMessage>& off = transport_.player().pending().at(c, j);
      if (off) out_.send(*off);
    }
    midi::channelReset(out_, c);
  }
  midi::xgSetup(out_);
  playback::sendTrackSounds(main_.editor.model, out_);
  xg_.selectFirstEntries();
}

void Tracker::prepareBuiltInSynthesizer() {
  if (!devices_.soundProblem().empty() && !soundProblemShown_) {
    soundProblemShown_ = true;
    ui_.messageBox(texts::kNoSoundOutput + devices_.soundProblem(), texts::kAppTitle, toolkit::MsgButtons::Ok,
                   toolkit::MsgIcon::Exclamation);
  }
  const std::string path = soundFontPath();
  if (devices_.soundFontPath() == path || failedSoundFont_ == path) return;
  if (!loadSoundFont(path, texts::kBuiltInSilent)) failedSoundFont_ = path;
}

bool Tracker::loadSoundFont(const std::string& path, const char* consequence) {
  synth::LoadResult loaded = synth::LoadResult::success();
  {
    song::ProgressScope scope(main_.progress, texts::kLoadingSoundFont, 1);
    loaded = devices_.loadSoundFont(path);
  }
  if (loaded) return true;
  ui_.messageBox(
      std::string(texts::kCannotUseSoundFont) + path + ":\r\n" + loaded.problem() + "\r\n" + consequence,
      texts::kErrorTitle, toolkit::MsgButtons::Ok, toolkit::MsgIcon::Critical);
  return false;
}

void Tracker::chooseSoundFont() {
  const std::string path = ui_.fileDialog({texts::kSoundFontTitle, texts::kSoundFontFilter, "", false, ""});
  if (path.empty()) return;
  const char* consequence = devices_.soundFontPath().empty() ? texts::kBuiltInSilent : texts::kSoundFontKept;
  if (!loadSoundFont(path, consequence)) return;
  failedSoundFont_.clear();
  if (!writeSetting(configPath(), kSoundFontKey, path)) {
    ui_.messageBox(texts::kCannotWrite + configPath() + ".", texts::kErrorTitle, toolkit::MsgButtons::Ok,
                   toolkit::MsgIcon::Critical);
  }
}

void Tracker::quit() {
  input_.stop();
  input_.reset();
  out_.reset();
  input_.close();
  out_.close();
  recovery_.endRun();
  endProgram(kExitNormal);
}

void Tracker::forgetInputDevice() {
  if (!writeInputLine(configPath(), std::nullopt)) {
    ui_.messageBox(texts::kCannotWrite + configPath() + ".", texts::kErrorTitle, toolkit::MsgButtons::Ok,
                   toolkit::MsgIcon::Critical);
  }
}

void Tracker::switchClock(toolkit::MenuItem& item) {
  item.setChecked(!item.checked());
  const ClockSwitches switches{main_.menus.sendClock->checked(), main_.menus.followClock->checked()};
  tellTransportSettings();
  if (!writeClockSwitches(configPath(), switches)) {
    ui_.messageBox(texts::kCannotWrite + configPath() + ".", texts::kErrorTitle, toolkit::MsgButtons::Ok,
                   toolkit::MsgIcon::Critical);
  }
}

void Tracker::showHelp() {
  // The shell reports its own failures; there is nothing to add here.
  ui_.shellOpen(ui_.programFile(texts::kHelpFile));
}

void Tracker::showAbout() {
  ui_.messageBox(std::string(texts::kWindowTitle) + texts::kAboutText, texts::kAboutTitle,
                 toolkit::MsgButtons::Ok, toolkit::MsgIcon::Information);
}

void Tracker::endProgram(int exitCode) {
  ended_ = true;
  ui_.hide(inputDeviceDialog_.form);
  ui_.hide(main_.form);
  ui_.quit(exitCode);
}

void Tracker::onMainWindowKeyDown(int key) {
  if (key == toolkit::key::Control) transport_.ctrlPressed();
}

// ---- the loop

void Tracker::onLoopPass() {
  if (!initialised_ || ended_) return;
  transport_.onLoopPass();
  waveExport_.onLoopPass();
  showLeadingTempo();
  if (transport_.realtime().running() != historyWaitsForTake_) showUndoRedo();
  recovery_.onLoopPass(midi_.now());
}

void Tracker::showLeadingTempo() {
  std::optional<int> leading;
  if (transport_.player().following()) {
    if (const std::optional<double> measured = transport_.follower().measuredTempo())
      leading = static_cast<int>(song::roundHalfEven(*measured));
  }
  if (leading == leadingTempo_) return;
  leadingTempo_ = leading;
  main_.settings.showLeadingTempo(leading);
}

std::optional<std::uint32_t> Tracker::nextDueTime() {
  // A render in progress takes every pass it can get.
  if (waveExport_.running()) return midi_.now();
  std::optional<std::uint32_t> line = transport_.nextDue();
  std::optional<std::uint32_t> copy = recovery_.nextDue();
  if (!line || !copy) return line ? line : copy;
  // The earlier of the two on a clock that wraps.
  return static_cast<std::int32_t>(*copy - *line) < 0 ? copy : line;
}

}  // namespace qz::shell
