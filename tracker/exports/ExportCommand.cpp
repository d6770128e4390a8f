#include "exports/ExportCommand.h"

#include <algorithm>

#include "storage/SafeWrite.h"
#include "song/Numbers.h"
#include "texts/Texts.h"

namespace qz::exports {

ExportCommand::ExportCommand(toolkit::Toolkit& toolkit, const editor::SongEditor& song,
                             song::Progress& progress)
    : toolkit_(toolkit), song_(song), progress_(progress) {}

void ExportCommand::onExport() {
  // The name is taken as chosen: no extension is added.
  std::string path = toolkit_.fileDialog({texts::kExportTitle, texts::kExportFilter, "", true, ""});
  if (path.empty()) return;
  exportTo(path);
}

ExportSettings ExportCommand::currentSettings() const {
  ExportSettings s;
  // The file's tempo and beat are whole numbers: the typed ones rounded.
  s.beatsPerMinute = static_cast<int>(song::roundHalfEven(song_.model.tempo()));
  s.linesPerBeat = static_cast<int>(song::roundHalfEven(song_.model.linesPerBeat()));
  for (std::size_t slot = 0; slot < s.xgTypes.size(); ++slot) {
    s.xgTypes[slot] = song_.model.xgType(static_cast<song::XgEffectSlot>(slot));
  }
  return s;
}

bool ExportCommand::exportTo(const std::string& path) {
  const ExportSettings settings = currentSettings();
  std::string reason;
  {
    song::ProgressScope scope(progress_, texts::kExportCaption, song_.trackCount());
    reason = storage::writeReplacing(path, [&](const storage::ByteSink& sink) {
      return writeMidiFile(sink, song_.model, settings, [&](int track) { scope.advance(track); });
    });
  }
  if (reason.empty()) return true;
  toolkit_.messageBox(
      std::string(texts::kCannotExport) + path + ":\r\n" + reason + "\r\n" + texts::kExportFileUnchanged,
      texts::kErrorTitle, toolkit::MsgButtons::Ok, toolkit::MsgIcon::Critical);
  return false;
}

}  // namespace qz::exports
