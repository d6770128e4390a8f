#pragma once
// File > "Export as .mid": asks for a file name and writes the song there
// as a Standard MIDI File (`exportTo`), behind the progress window. The
// export reads the song and changes nothing in it.

#include <string>

#include "exports/MidiFileWriter.h"
#include "song/Progress.h"
#include "editor/SongEditor.h"
#include "toolkit/Toolkit.h"

namespace qz::exports {

class ExportCommand {
 public:
  ExportCommand(toolkit::Toolkit& toolkit, const editor::SongEditor& song, song::Progress& progress);

  void onExport();
  // Writes the song to `path`, replacing a file of that name. A file that
  // cannot be written is reported, and no file is left half-written under
  // that name. Returns whether the file was written.
  bool exportTo(const std::string& path);

  ExportSettings currentSettings() const;

 private:
  toolkit::Toolkit& toolkit_;
  const editor::SongEditor& song_;
  song::Progress& progress_;
};

}  // namespace qz::exports
