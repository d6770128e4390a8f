#include "shell/Tracker.h"

#include "shell/Config.h"
#include "shell/Texts.h"
#include "song/Numbers.h"

namespace qz::shell {

namespace {
constexpr const char* kResolutionMessage =
    "Quenzel won't run correctly with this resolution. Supported resolution are: 800*600, 1024*768, "
    "1280*1024, 1600*1200";

std::uint32_t pitchBendCentre(int channel) { return 0x400000u | 0xE0u | static_cast<std::uint32_t>(channel); }
}  // namespace

Tracker::Tracker(ui::Toolkit& toolkit, midi::MidiSystem& midi)
    : ui_(toolkit),
      midi_(midi),
      main_(toolkit, {[this] { lengthchange(); }, [this] { numberchange(); }, [this] { calcultime(); }}),
      form2_(toolkit),
      out_(midi),
      outputs_(out_, main_.menus.outputdev) {
  MainWindow::Menus& m = main_.menus;
  m.menuquit->onClick = [this] { menuquit(); };
  m.menuask->onClick = [this] { menuask(); };
  m.menuhelp->onClick = [this] { showHelp(); };
  m.menuabout->onClick = [this] { showAbout(); };
  m.menuaddtrack->onClick = [this] {
    main_.song.modified = true;
    addinstrutrack();
  };
  m.menudeltrack->onClick = [this] { deleteLastTrack(); };
  for (int i = 0; i < kOutputMenuEntries; ++i) {
    m.outputdev[static_cast<std::size_t>(i)]->onClick = [this, i] { outputdev_Click(i); };
  }
  main_.form.onClose = [this] { menuquit(); };

  form2_.onConfirm = [this] { getinputid(); };
  form2_.onQuit = [this] { endProgram(kExitNormal); };

  queue_.setWakeHook([this] { ui_.wake(); });
  wireSongGrid();
}

Tracker::~Tracker() {
  // Never leave a device open, whatever path ended the program.
  if (input_) {
    midi_.stopInput(input_);
    midi_.closeInput(input_);
  }
  out_.close();
}

std::string Tracker::configPath() { return ui_.programFile(texts::kConfigFile); }

// ---- start-up

void Tracker::start() {
  main_.song.initialising = true;
  inputDevice_ = 0;
  inputLine_ = readInputLine(configPath());
  continueStartup();
}

int Tracker::run() { return ui_.run(*this); }

void Tracker::continueStartup() {
  inputCount_ = midi_.inputCount();
  if (inputCount_ < 1) {
    noInput_ = true;
    initialisation();
    return;
  }
  std::optional<int> device = inputDeviceOf(inputLine_);
  if (!device) {
    std::vector<std::string> names;
    for (int d = 0; d < inputCount_; ++d) names.push_back(midi_.inputName(d));
    form2_.fill(names);
    ui_.show(form2_.form);
    form2_.List1.focus();
    return;  // the dialog's "Ok" goes on with getinputid
  }
  inputDevice_ = *device;
  initialisation();
}

void Tracker::getinputid() {
  inputDevice_ = form2_.List1.selected();
  ui_.hide(form2_.form);
  if (!writeInputLine(configPath(), inputDevice_)) {
    // The choice still holds for this run; only remembering it failed.
    ui_.messageBox("Cannot write " + configPath() + ": the input device will be asked again at the next start.",
                   texts::kAppTitle, ui::MsgButtons::Ok, ui::MsgIcon::Exclamation);
  }
  initialisation();
}

bool Tracker::checkScreen() {
  ui::ScreenSize twips = ui_.screenSize();
  int width = static_cast<int>(song::roundHalfEven(twips.width * 0.06667));
  int height = static_cast<int>(song::roundHalfEven(twips.height * 0.06667));
  if (!supportedWidth(width)) {
    ui_.messageBox(kResolutionMessage, "error", ui::MsgButtons::Ok, ui::MsgIcon::Critical);
  }
  if (height < 600) {
    ui_.messageBox(kResolutionMessage, "error", ui::MsgButtons::Ok, ui::MsgIcon::Critical);
  }
  main_.layOut(width, height);
  return true;
}

void Tracker::initialisation() {
  song::SongDocument& song = main_.song;
  checkScreen();
  song.writeFixedTexts();
  ui_.show(main_.form);

  adddrumtrack();
  lengthchange();
  calcultime();
  song.tracks.setCursor(1, 1);
  song.actualtrack();

  if (!noInput_ && !openInputDevice()) return;

  outputs_.fillMenu();
  outputdev_Click(0);
  if (ended_) return;

  if (inputCount_ >= 1 && input_) midi_.startInput(input_);
  song.initialising = false;
  song.tracks.setRedraw(true);
  song.tracks.focus();
  initialised_ = true;
}

bool Tracker::openInputDevice() {
  input_ = midi_.openInput(inputDevice_, [this](std::uint32_t code, std::uint32_t p1, std::uint32_t p2) {
    input::inputcallback(queue_, code, p1, p2);
  });
  if (input_) return true;
  ui_.messageBox("No Midi input device found", "Error", ui::MsgButtons::Ok, ui::MsgIcon::Critical);
  endProgram(kExitNoDevice);
  return false;
}

// ---- song operations

void Tracker::adddrumtrack() {
  main_.song.createTrack(song::TrackKind::Drum, main_.progress);
  main_.song.showeffect(main_.progress);
}

void Tracker::addinstrutrack() {
  song::SongDocument& song = main_.song;
  if (song.trackCount() > 9) {
    ui_.messageBox("You can't add more intrument tracks", "Error", ui::MsgButtons::Ok, ui::MsgIcon::Critical);
  } else {
    song.createTrack(song::TrackKind::Instrument, main_.progress);
  }
  song.showeffect(main_.progress);
}

void Tracker::deleteLastTrack() {
  if (!main_.song.deleteLastTrack()) {
    ui_.messageBox("you can't del drum track", "error", ui::MsgButtons::Ok, ui::MsgIcon::Critical);
  }
}

void Tracker::lengthchange() {
  song::SongDocument& song = main_.song;
  song.resizeLines(main_.settings.length.value(), main_.progress);
  song.numero(main_.progress);
  numberchange();
  song.addfxs(main_.progress);
}

void Tracker::numberchange() { main_.song.numberchange(main_.settings.number.value(), main_.progress); }

void Tracker::calcultime() {
  edit::SettingsPanel& s = main_.settings;
  s.timemin.setText(song::durationText(song::numericValue(s.length.box.text()),
                                       song::numericValue(s.number.box.text()),
                                       song::numericValue(s.bpm.box.text())));
}

// ---- commands

void Tracker::outputdev_Click(int entry) {
  if (outputs_.select(entry)) return;
  ui_.messageBox("No Midi output device found", "Error", ui::MsgButtons::Ok, ui::MsgIcon::Critical);
  if (input_) {
    midi_.closeInput(input_);
    input_ = 0;
  }
  endProgram(kExitNoDevice);
}

void Tracker::menuquit() {
  if (input_) {
    midi_.stopInput(input_);
    midi_.resetInput(input_);
  }
  out_.reset();
  if (input_) {
    midi_.closeInput(input_);
    input_ = 0;
  }
  out_.close();
  endProgram(kExitNormal);
}

void Tracker::menuask() {
  if (!writeInputLine(configPath(), std::nullopt)) {
    ui_.messageBox("Cannot write " + configPath() + ".", "Error", ui::MsgButtons::Ok, ui::MsgIcon::Critical);
  }
}

void Tracker::showHelp() {
  // The shell reports its own failures; there is nothing to add here.
  ui_.shellOpen(ui_.programFile(texts::kHelpFile));
}

void Tracker::showAbout() {
  ui_.messageBox(std::string(texts::kWindowTitle) +
                     "\r\nA MIDI tracker for General MIDI and XG synthesizers.\r\n"
                     "Write songs line by line, record from a MIDI keyboard or the PC keyboard.",
                 "About", ui::MsgButtons::Ok, ui::MsgIcon::Information);
}

void Tracker::endProgram(int exitCode) {
  ended_ = true;
  ui_.hide(form2_.form);
  ui_.hide(main_.form);
  ui_.quit(exitCode);
}

// ---- grid events

void Tracker::wireSongGrid() {
  song::SongDocument& song = main_.song;
  song.tracks.onEnterCell = [&song] {
    if (!song.initialising) song.actualtrack();
  };
  song.tracks.onRowColChange = [&song] {
    if (!song.initialising) song.actualtrack();
  };
  // The three grids scroll together, one whole track at a time.
  song.defilchan.onChange = [this] { alignTrackScroll(); };
  song.tracks.onScroll = [&song] { song.tracks.setLeftCol(song::firstColumnOf(song.defilchan.value())); };
  song.channels.onScroll = [&song] { song.channels.setLeftCol(song.defilchan.value()); };
}

void Tracker::alignTrackScroll() {
  song::SongDocument& song = main_.song;
  int v = song.defilchan.value();
  song.channels.setLeftCol(v);
  song.effects.setLeftCol(3 * (v - 1) + 1);
  song.tracks.setLeftCol(song::firstColumnOf(v));
}

// ---- the loop

void Tracker::onLoopPass() {
  if (initialised_ && !ended_) listen();
}

void Tracker::listen() {
  song::SongDocument& song = main_.song;
  edit::SettingsPanel& settings = main_.settings;
  while (std::optional<std::uint32_t> message = queue_.take()) {
    std::uint32_t m = *message;
    int kind = static_cast<int>(m & 0xF0);
    if (kind == 0x80) {
      m &= 0x00FFFFu;  // a note-off is a note-on with velocity 0
      m = (m & ~0xF0u) | 0x90u;
    } else if (kind != 0x90) {
      continue;
    }
    int channel = song.track[static_cast<std::size_t>(song.currentTrack())].channel;
    m = (m & ~0x0Fu) | static_cast<std::uint32_t>(channel);
    int velocity = static_cast<int>((m >> 16) & 0x7F);
    if (!settings.velocity.checked() && velocity != 0) {
      m = (m & 0x00FFFFu) | (static_cast<std::uint32_t>(settings.strength.value()) << 16);
    }
    out_.send(pitchBendCentre(channel));
    out_.send(m);
  }
}

}  // namespace qz::shell
