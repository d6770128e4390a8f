#include "export/ExportCommand.h"

#include <algorithm>

#include "files/SafeWrite.h"
#include "texts/Texts.h"

namespace qz::midifile {

ExportCommand::ExportCommand(ui::Toolkit& toolkit, const song::SongDocument& song, song::Progress& progress,
                             Controls controls)
    : toolkit_(toolkit), song_(song), progress_(progress), controls_(controls) {}

void ExportCommand::menuexport_Click() {
  // The name is taken as chosen: no extension is added.
  std::string path = toolkit_.fileDialog({texts::kExportTitle, texts::kExportFilter, "", true, ""});
  if (path.empty()) return;
  procexport(path);
}

ExportSettings ExportCommand::currentSettings() const {
  ExportSettings s;
  s.beatsPerMinute = controls_.settings.bpm.value();
  s.linesPerBeat = controls_.settings.number.value();
  const ui::ListControl* lists[] = {&controls_.reverb, &controls_.chorus, &controls_.variation};
  for (std::size_t i = 0; i < 3; ++i) s.xgTypes[i] = std::max(0, lists[i]->selected());
  return s;
}

bool ExportCommand::procexport(const std::string& path) {
  const ExportSettings settings = currentSettings();
  std::string reason;
  {
    song::ProgressScope scope(progress_, texts::kExportCaption, song_.trackCount());
    reason = files::writeReplacing(path, [&](const files::ByteSink& sink) {
      return writeMidiFile(sink, song_, settings, [&](int track) { scope.advance(track); });
    });
  }
  if (reason.empty()) return true;
  toolkit_.messageBox(std::string(texts::kCannotExport) + path + ":\r\n" + reason + "\r\n" +
                          texts::kExportFileUnchanged,
                      "Error", ui::MsgButtons::Ok, ui::MsgIcon::Critical);
  return false;
}

}  // namespace qz::midifile
