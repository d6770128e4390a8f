#pragma once
// The File menu: New, Open, Save, Save as and Quit (closing the main window
// is Quit too), the question asked before unsaved changes are dropped, and
// the two song file operations behind them, `procsave` and `procopen`.

#include <functional>
#include <string>

#include "edit/SettingsPanel.h"
#include "files/SongFile.h"
#include "toolkit/Control.h"
#include "toolkit/Toolkit.h"
#include "song/Progress.h"
#include "views/SongDocument.h"

namespace qz::files {

class FileCommands {
 public:
  // The controls beside the song's grids whose content the song file holds.
  struct Controls {
    edit::SettingsPanel& settings;
    ui::ListControl& bookmark;
    ui::ListControl& reverb;
    ui::ListControl& chorus;
    ui::ListControl& variation;
  };
  // What the program does for the commands beyond the song.
  struct Hooks {
    std::function<void()> lengthchange;  // applies the `length` box's value
    std::function<void()> calcultime;    // shows the duration
    std::function<void()> starteffect;   // sends every track's bank and program
    std::function<void()> quit;          // releases the MIDI devices and ends the program
  };

  FileCommands(ui::Toolkit& toolkit, song::SongDocument& song, song::Progress& progress, Controls controls,
               Hooks hooks);

  void menunew();
  void menuopen();
  void menusave();
  void menusaveas();
  // Also what closing the main window does.
  void menuquit();

  // Opens a song at start-up (named on the command line), as Open does
  // after its dialog.
  void openAtStart(const std::string& path);

  // The full path of the song file; empty until one is chosen.
  const std::string& fileName() const { return fileName_; }

 private:
  enum class SaveResult { Saved, Cancelled, Failed };

  // The save question before a command drops the song: false when the
  // command is to be abandoned.
  bool askToSave(const char* command);
  SaveResult save();
  SaveResult saveAs();
  SaveResult procsave();
  // True when the file was read and replaced the song; otherwise the song,
  // its file name and its modified flag are as they were.
  bool procopen(const std::string& path);
  void putInPlace(SongFile& file);
  void showTracks(int lines);
  void procnew();
  SongSettings settingsToSave() const;
  std::string lengthToSave() const;

  ui::Toolkit& toolkit_;
  song::SongDocument& song_;
  song::Progress& progress_;
  Controls controls_;
  Hooks hooks_;
  std::string fileName_;
};

}  // namespace qz::files
