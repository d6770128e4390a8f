#pragma once
// The File menu: New, Open, Save, Save as and Quit (closing the main window
// is Quit too), the question asked before unsaved changes are dropped, and
// the song file operations behind them. Save writes the song model; Open
// reads a whole new model and New makes one, and either takes the place of
// the song in one step, the views following the model's Replaced notice.

#include <functional>
#include <string>

#include "files/SongFile.h"
#include "toolkit/Toolkit.h"
#include "song/Progress.h"
#include "editor/SongEditor.h"

namespace qz::files {

class FileCommands {
 public:
  // What the program does for the commands beyond the song.
  struct Hooks {
    std::function<void()> quit;  // releases the MIDI devices and ends the program
    // The song was saved, or another took its place: its recovery copy goes.
    std::function<void()> dropRecoveryCopy;
  };

  FileCommands(toolkit::Toolkit& toolkit, editor::SongEditor& song, song::Progress& progress, Hooks hooks);

  void onNew();
  void onOpen();
  void onSave();
  void onSaveAs();
  // Also what closing the main window does.
  void onQuit();

  // Opens a song at start-up (named on the command line), as Open does
  // after its dialog.
  void openAtStart(const std::string& path);
  // For a command that makes a whole song of its own (File > Import): the
  // save question as Open asks it, false when the command is to be
  // abandoned.
  bool askBeforeReplacing(const char* command) { return askToSave(command); }
  // Puts a song that has no file of its own in place (an imported song, a
  // copy recovered after a crash): it has no file name and counts as
  // unsaved, so only a save by the user writes it to a file.
  void putInPlaceAsNew(song::SongModel&& song);

  // The full path of the song file; empty until one is chosen.
  const std::string& fileName() const { return fileName_; }

 private:
  enum class SaveResult { Saved, Cancelled, Failed };

  // The save question before a command drops the song: false when the
  // command is to be abandoned.
  bool askToSave(const char* command);
  SaveResult save();
  SaveResult saveAs();
  SaveResult saveToFileName();
  // True when the file was read and replaced the song; otherwise the song,
  // its file name and its modified flag are as they were.
  bool openSong(const std::string& path);
  // The song takes `song`'s place; the cursor goes to the first cell.
  void putInPlace(song::SongModel&& song);
  void startNewSong();

  toolkit::Toolkit& toolkit_;
  editor::SongEditor& song_;
  song::Progress& progress_;
  Hooks hooks_;
  std::string fileName_;
};

}  // namespace qz::files
