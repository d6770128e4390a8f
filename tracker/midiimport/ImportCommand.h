#pragma once
// File > "Import .mid...": after the save question, asks for a Standard MIDI
// File and makes it the song (`importFrom`), behind the progress window. The
// imported song is new: unnamed and with unsaved changes. A file that cannot
// be read leaves the song as it was.

#include <string>

#include "files/FileCommands.h"
#include "song/Progress.h"
#include "toolkit/Toolkit.h"
#include "editor/SongEditor.h"

namespace qz::midiimport {

class ImportCommand {
 public:
  ImportCommand(toolkit::Toolkit& toolkit, const editor::SongEditor& song, files::FileCommands& files,
                song::Progress& progress);

  void onImport();
  // Reads `path` and puts the song made of it in place; what the song holds
  // otherwise than the file is told in one message. Returns whether the
  // song was replaced.
  bool importFrom(const std::string& path);

 private:
  toolkit::Toolkit& toolkit_;
  const editor::SongEditor& song_;
  files::FileCommands& files_;
  song::Progress& progress_;
};

}  // namespace qz::midiimport
