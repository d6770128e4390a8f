#include "shell/MainWindow.h"

#include <algorithm>
#include <string>

#include "texts/Texts.h"
#include "toolkit/Keys.h"

namespace qz::shell {

namespace {
constexpr int kColumnWidth = 140;  // the settings column
constexpr int kHalfWidth = 68;     // the paired frames ("BPM" | "Length")
constexpr int kFieldHeight = 20;
constexpr int kMinClientHeight = 530;
constexpr int kButtonWidth = 52;  // the skin pictures' size
constexpr int kButtonHeight = 32;
}  // namespace

MainWindow::MainWindow(toolkit::Toolkit& toolkit, edit::SettingsPanel::Hooks settingsHooks)
    : settings(toolkit, editor, std::move(settingsHooks)),
      progress(toolkit, form, song.tracks),
      toolkit_(toolkit) {
  form.setTitle(texts::kWindowTitle);
  durationFrame.setCaption("Duration");
  tempoFrame.setCaption("BPM");
  lengthFrame.setCaption("Length");
  recordStepFrame.setCaption("Rec step");
  linesPerBeatFrame.setCaption("LPB");
  xgFrame.setCaption("XG effects");
  reverbFrame.setCaption("Reverb");
  chorusFrame.setCaption("Chorus");
  variationFrame.setCaption("Variation");
  bookmarkFrame.setCaption("Bookmarks");
  miscFrame.setCaption("Misc");
  controlsFrame.setCaption("Controls");
  addBookmarkButton.setCaption("Add");
  deleteBookmarkButton.setCaption("Del");
  playButton.setCaption("Play");
  recordButton.setCaption("Rec");
  settings.durationLabel.setCentered(true);
  // Dark field so that its white text (default velocity in use) reads well.
  settings.defaultVelocity.box.setBackColor(toolkit::rgb(110, 110, 170));
  settings.defaultVelocity.box.setTextColor(toolkit::rgb(64, 64, 64));

  settings.defaultVelocity.box.setEnabled(false);
  settings.defaultVelocity.updown.setEnabled(false);

  // Resting pictures; a missing bitmap leaves the caption showing.
  showSkin(playButton, "play1.bmp");
  showSkin(recordButton, "record1.bmp");
  showSkin(addBookmarkButton, "addbook1.bmp");
  showSkin(deleteBookmarkButton, "delbook1.bmp");

  buildMenus();
  addControls();
}

void MainWindow::buildMenus() {
  toolkit::MenuItem& bar = form.menuBar();
  toolkit::MenuItem& file = bar.add("&File");
  menus.file = &file;
  menus.newSong = &file.add("New");
  menus.open = &file.add("Open");
  menus.save = &file.add("Save");
  menus.saveAs = &file.add("Save as");
  menus.exportSong = &file.add("Export as .mid");
  menus.exportWave = &file.add("Export as .wav");
  menus.importSong = &file.add("Import .mid...");
  menus.quit = &file.add("Quit");

  toolkit::MenuItem& edit = bar.add("&Edit");
  menus.undo = &edit.add(texts::kUndo);
  menus.undo->setShortcut({toolkit::key::Back, false, true, texts::kUndoKey});
  menus.redo = &edit.add(texts::kRedo);
  menus.redo->setShortcut({toolkit::key::Back, true, true, texts::kRedoKey});
  edit.addSeparator();
  menus.cut = &edit.add("Cut");
  menus.copy = &edit.add("Copy");
  menus.paste = &edit.add("Paste");
  edit.addSeparator();
  menus.fixedVelocity = &edit.add("Velocity: fixed value");
  menus.velocityPercent = &edit.add("Velocity: percent");
  menus.transpose = &edit.add("Transpose");
  edit.addSeparator();
  menus.loopSelection = &edit.add("Loop selection");

  toolkit::MenuItem& input = bar.add("&Input device");
  menus.askInputDevice = &input.add("Ask for input device next launch");
  input.addSeparator();
  menus.followClock = &input.add("Follow MIDI clock");

  toolkit::MenuItem& output = bar.add("&Output device");
  menus.output = &output;
  for (int i = 0; i < kOutputMenuEntries; ++i) {
    toolkit::MenuItem& entry = output.add(i == 0 ? "System default" : "");
    entry.setVisible(i == 0);
    menus.outputDeviceItems[static_cast<std::size_t>(i)] = &entry;
  }
  menus.builtInSynthesizer = &output.add(texts::kBuiltInSynthesizer);
  output.addSeparator();
  menus.soundFont = &output.add(texts::kSoundFontMenu);
  output.addSeparator();
  menus.sendClock = &output.add("Send MIDI clock");

  toolkit::MenuItem& trackMenu = bar.add("&Track");
  menus.addTrack = &trackMenu.add("add instrument track");
  menus.deleteTrack = &trackMenu.add("del last track");
  trackMenu.addSeparator();
  menus.muteTrack = &trackMenu.add("Mute track");
  menus.soloTrack = &trackMenu.add("Solo track");

  toolkit::MenuItem& help = bar.add("&Help");
  menus.help = &help.add("All you have to know");
  menus.about = &help.add("About Quenzel");
}

void MainWindow::addControls() {
  // Frames first: they are drawn behind the controls they hold.
  for (toolkit::Frame* f : {&durationFrame, &tempoFrame, &lengthFrame, &recordStepFrame, &linesPerBeatFrame,
                            &xgFrame, &bookmarkFrame, &miscFrame, &controlsFrame}) {
    form.add(*f);
  }
  for (toolkit::Frame* f : {&reverbFrame, &chorusFrame, &variationFrame}) form.add(*f, &xgFrame);

  // Then the grids, the song grid first so the keyboard focus starts there.
  form.add(song.tracks);
  form.add(song.channels);
  form.add(song.effects);
  form.add(song.trackScrollBar);
  form.add(headerFiller);
  form.add(scrollFiller);

  form.add(settings.durationLabel, &durationFrame);
  form.add(settings.tempo.box, &tempoFrame);
  form.add(settings.tempo.updown, &tempoFrame);
  form.add(settings.length.box, &lengthFrame);
  form.add(settings.length.updown, &lengthFrame);
  form.add(settings.recordStep.box, &recordStepFrame);
  form.add(settings.recordStep.updown, &recordStepFrame);
  form.add(settings.linesPerBeat.box, &linesPerBeatFrame);
  form.add(settings.linesPerBeat.updown, &linesPerBeatFrame);
  form.add(reverb, &reverbFrame);
  form.add(chorus, &chorusFrame);
  form.add(variation, &variationFrame);
  form.add(bookmark, &bookmarkFrame);
  form.add(addBookmarkButton, &bookmarkFrame);
  form.add(deleteBookmarkButton, &bookmarkFrame);
  form.add(settings.defaultVelocity.box, &miscFrame);
  form.add(settings.defaultVelocity.updown, &miscFrame);
  for (toolkit::CheckBox* c :
       {&settings.recordVelocity, &settings.followCursor, &settings.extendedArea, &settings.playFromBeginning,
        &settings.realtimeRecord, &settings.loopSelection}) {
    form.add(*c, &miscFrame);
  }
  form.add(playButton, &controlsFrame);
  form.add(recordButton, &controlsFrame);
}

void MainWindow::layOut(int screenWidth, int screenHeight, int usableHeight) {
  width_ = shell::widthLayout(screenWidth);
  const int g = width_.gridWidth;

  views::TrackLayout tl = song.layout();
  tl.visibleTracks = width_.visibleTracks;
  tl.screenHeight = screenHeight;
  tl.gridLeft = 0;
  tl.gridWidth = width_.songGridWidth;
  tl.clientBottom = std::max(kMinClientHeight, usableHeight);
  song.channels.setBounds({0, 0, g, toolkit::Grid::kRowHeight});
  song.effects.setBounds({0, toolkit::Grid::kRowHeight, g, 12 * toolkit::Grid::kRowHeight});
  song.trackScrollBar.setBounds({0, 0, g, views::TrackLayout::kScrollBarHeight});
  song.setLayout(tl);  // places the song grid and the scroll bar below it

  headerFiller.setBounds({g, 0, width_.songGridWidth - g, 13 * toolkit::Grid::kRowHeight});
  const toolkit::Rect bar = song.trackScrollBar.bounds();
  scrollFiller.setBounds({g, bar.y, width_.songGridWidth - g, bar.height});

  layOutSettings(width_.settingsLeft);
  int height = std::max(kMinClientHeight, bar.bottom());
  form.setClientSize(std::max(width_.settingsLeft + kColumnWidth + 8, screenWidth - 8), height);
}

void MainWindow::layOutSettings(int s) {
  const int s2 = width_.secondColumnLeft;
  auto field = [](fields::NumberField& f, int x, int y) {
    f.box.setBounds({x + 6, y + 16, 40, kFieldHeight});
    f.updown.setBounds({x + 47, y + 16, 16, kFieldHeight});
  };

  durationFrame.setBounds({s, 0, kColumnWidth, 36});
  settings.durationLabel.setBounds({s + 8, 15, kColumnWidth - 16, 16});

  tempoFrame.setBounds({s, 38, kHalfWidth, 42});
  lengthFrame.setBounds({s2, 38, kHalfWidth, 42});
  field(settings.tempo, s, 38);
  field(settings.length, s2, 38);

  recordStepFrame.setBounds({s, 82, kHalfWidth, 42});
  linesPerBeatFrame.setBounds({s2, 82, kHalfWidth, 42});
  field(settings.recordStep, s, 82);
  field(settings.linesPerBeat, s2, 82);

  xgFrame.setBounds({s, 126, kColumnWidth, 132});
  int y = 140;
  for (auto [frame, list] : {std::pair{&reverbFrame, &reverb}, std::pair{&chorusFrame, &chorus},
                             std::pair{&variationFrame, &variation}}) {
    frame->setBounds({s + 6, y, kColumnWidth - 12, 38});
    list->setBounds({s + 12, y + 13, kColumnWidth - 24, 200});
    y += 38;
  }

  bookmarkFrame.setBounds({s, 260, kColumnWidth, 76});
  bookmark.setBounds({s + 8, 274, kColumnWidth - 16, 200});
  addBookmarkButton.setBounds({s + 12, 299, kButtonWidth, kButtonHeight});
  deleteBookmarkButton.setBounds({s + 76, 299, kButtonWidth, kButtonHeight});

  miscFrame.setBounds({s, 338, kColumnWidth, 148});
  settings.defaultVelocity.box.setBounds({s + 8, 354, 40, kFieldHeight});
  settings.defaultVelocity.updown.setBounds({s + 49, 354, 16, kFieldHeight});
  y = 376;
  for (toolkit::CheckBox* c :
       {&settings.recordVelocity, &settings.followCursor, &settings.extendedArea, &settings.playFromBeginning,
        &settings.realtimeRecord, &settings.loopSelection}) {
    c->setBounds({s + 5, y, kColumnWidth - 7, 18});
    y += 18;
  }

  controlsFrame.setBounds({s, 488, kColumnWidth, 54});
  playButton.setBounds({s + 12, 504, kButtonWidth, kButtonHeight});
  recordButton.setBounds({s + 76, 504, kButtonWidth, kButtonHeight});
}

void MainWindow::showSkin(toolkit::PictureButton& button, const char* bitmap) {
  button.setPicture(toolkit_.programFile(std::string("skin\\") + bitmap));
}

}  // namespace qz::shell
