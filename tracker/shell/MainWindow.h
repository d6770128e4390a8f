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
  MainWindow(toolkit::Toolkit& toolkit, edit::SettingsPanel::Hooks settingsHooks);

  toolkit::Form form{"mainWindow"};
  editor::SongEditor editor;
  views::SongDocument song{editor};
  edit::SettingsPanel settings;
  ProgressWindow progress;

  // Right-hand column.
  toolkit::Frame durationFrame{"durationFrame"}, tempoFrame{"tempoFrame"}, lengthFrame{"lengthFrame"};
  toolkit::Frame recordStepFrame{"recordStepFrame"}, linesPerBeatFrame{"linesPerBeatFrame"};
  toolkit::Frame xgFrame{"xgFrame"}, reverbFrame{"reverbFrame"}, chorusFrame{"chorusFrame"},
      variationFrame{"variationFrame"};
  toolkit::Frame bookmarkFrame{"bookmarkFrame"}, miscFrame{"miscFrame"}, controlsFrame{"controlsFrame"};
  toolkit::ListControl reverb{"reverb", toolkit::ListControl::Kind::DropDown};
  toolkit::ListControl chorus{"chorus", toolkit::ListControl::Kind::DropDown};
  toolkit::ListControl variation{"variation", toolkit::ListControl::Kind::DropDown};
  toolkit::ListControl bookmark{"bookmark", toolkit::ListControl::Kind::DropDown};
  toolkit::PictureButton addBookmarkButton{"addBookmarkButton"}, deleteBookmarkButton{"deleteBookmarkButton"};
  toolkit::PictureButton playButton{"playButton"}, recordButton{"recordButton"};
  // Fillers closing the right ends of the grids and of the scroll bar.
  toolkit::Label headerFiller{"headerFiller"}, scrollFiller{"scrollFiller"};

  // Menu entries the tracker wires or enables.
  struct Menus {
    toolkit::MenuItem* file = nullptr;
    toolkit::MenuItem *newSong = nullptr, *open = nullptr, *save = nullptr, *saveAs = nullptr,
                      *exportSong = nullptr, *exportWave = nullptr, *importSong = nullptr, *quit = nullptr;
    toolkit::MenuItem *undo = nullptr, *redo = nullptr;
    toolkit::MenuItem *cut = nullptr, *copy = nullptr, *paste = nullptr, *fixedVelocity = nullptr,
                      *velocityPercent = nullptr, *transpose = nullptr, *loopSelection = nullptr;
    toolkit::MenuItem *askInputDevice = nullptr, *followClock = nullptr;
    toolkit::MenuItem *output = nullptr, *sendClock = nullptr;
    std::array<toolkit::MenuItem*, kOutputMenuEntries> outputDeviceItems{};
    toolkit::MenuItem *builtInSynthesizer = nullptr, *soundFont = nullptr;
    toolkit::MenuItem *addTrack = nullptr, *deleteTrack = nullptr, *muteTrack = nullptr, *soloTrack = nullptr;
    toolkit::MenuItem *help = nullptr, *about = nullptr;
  } menus;

  // Places every control for a screen of this size (pixels), within a
  // client area at most usableHeight tall.
  void layOut(int screenWidth, int screenHeight, int usableHeight);
  const WidthLayout& widthLayout() const { return width_; }

  // A picture from the "skin" folder for a picture button.
  void showSkin(toolkit::PictureButton& button, const char* bitmap);

 private:
  void buildMenus();
  void addControls();
  void layOutSettings(int left);

  toolkit::Toolkit& toolkit_;
  WidthLayout width_;
};

}  // namespace qz::shell
