#pragma once
// The main window: the song's three grids and scroll bar on the
// left, the settings column on the right, the menu bar, and the progress
// window long operations show. It owns these controls and lays them out for
// the screen; what the commands do is wired by the tracker.

#include <array>
#include <memory>

#include "toolkit/Control.h"
#include "toolkit/Form.h"
#include "shell/Layout.h"
#include "shell/ProgressWindow.h"
#include "edit/SettingsPanel.h"
#include "editor/SongEditor.h"
#include "views/SongDocument.h"
#include "toolkit/Toolkit.h"

namespace qz::shell {

constexpr int kOutputMenuEntries = 16;

class MainWindow {
 public:
  MainWindow(ui::Toolkit& toolkit, edit::SettingsPanel::Actions settingsActions);

  ui::Form form{"mainWindow"};
  editor::SongEditor editor;
  views::SongDocument song{editor};
  edit::SettingsPanel settings;
  ProgressWindow progress;

  // Right-hand column.
  ui::Frame durationFrame{"durationFrame"}, tempoFrame{"tempoFrame"}, lengthFrame{"lengthFrame"};
  ui::Frame recordStepFrame{"recordStepFrame"}, linesPerBeatFrame{"linesPerBeatFrame"};
  ui::Frame xgFrame{"xgFrame"}, reverbFrame{"reverbFrame"}, chorusFrame{"chorusFrame"},
      variationFrame{"variationFrame"};
  ui::Frame bookmarkFrame{"bookmarkFrame"}, miscFrame{"miscFrame"}, controlsFrame{"controlsFrame"};
  ui::ListControl reverb{"reverb", ui::ListControl::Kind::DropDown};
  ui::ListControl chorus{"chorus", ui::ListControl::Kind::DropDown};
  ui::ListControl variation{"variation", ui::ListControl::Kind::DropDown};
  ui::ListControl bookmark{"bookmark", ui::ListControl::Kind::DropDown};
  ui::PictureButton addBookmarkButton{"addBookmarkButton"}, deleteBookmarkButton{"deleteBookmarkButton"};
  ui::PictureButton playButton{"playButton"}, recordButton{"recordButton"};
  // Fillers closing the right ends of the grids and of the scroll bar.
  ui::Label headerFiller{"headerFiller"}, scrollFiller{"scrollFiller"};

  // Menu entries the tracker wires or enables.
  struct Menus {
    ui::MenuItem* file = nullptr;
    ui::MenuItem *newSong = nullptr, *open = nullptr, *save = nullptr, *saveAs = nullptr,
                 *exportSong = nullptr, *exportWave = nullptr, *importSong = nullptr, *quit = nullptr;
    ui::MenuItem *undo = nullptr, *redo = nullptr;
    ui::MenuItem *cut = nullptr, *copy = nullptr, *paste = nullptr, *fixedVelocity = nullptr,
                 *velocityPercent = nullptr, *transpose = nullptr, *loopSelection = nullptr;
    ui::MenuItem *askInputDevice = nullptr, *followClock = nullptr;
    ui::MenuItem *output = nullptr, *sendClock = nullptr;
    std::array<ui::MenuItem*, kOutputMenuEntries> outputDeviceItems{};
    ui::MenuItem *builtInSynthesizer = nullptr, *soundFont = nullptr;
    ui::MenuItem *addTrack = nullptr, *deleteTrack = nullptr, *muteTrack = nullptr, *soloTrack = nullptr;
    ui::MenuItem *help = nullptr, *about = nullptr;
  } menus;

  // Places every control for a screen of this size (pixels), within a
  // client area at most usableHeight tall.
  void layOut(int screenWidth, int screenHeight, int usableHeight);
  const WidthLayout& widthLayout() const { return width_; }

  // A picture from the "skin" folder for a picture button.
  void showSkin(ui::PictureButton& button, const char* bitmap);

 private:
  void buildMenus();
  void addControls();
  void layOutSettings(int left);

  ui::Toolkit& toolkit_;
  WidthLayout width_;
};

}  // namespace qz::shell
