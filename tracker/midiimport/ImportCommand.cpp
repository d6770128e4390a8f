#include "midiimport/ImportCommand.h"

#include <fstream>
#include <optional>

#include "instruments/BankFiles.h"
#include "instruments/Instruments.h"
#include "midiimport/MidiFileReader.h"
#include "midiimport/SongFromMidi.h"
#include "texts/Texts.h"

namespace qz::midiimport {

namespace {

// Reading, making the song, putting it in place.
constexpr int kImportSteps = 3;

// The file's bytes, or why they cannot be had. A file too large to be a
// song is refused before it is read.
std::optional<std::string> fileBytes(const std::string& path, std::string& problem) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    problem = "The file cannot be opened for reading.";
    return std::nullopt;
  }
  const std::streamoff size = in.tellg();
  if (size < 0) {
    problem = "The file cannot be read.";
    return std::nullopt;
  }
  if (static_cast<std::uint64_t>(size) > kLargestFile) {
    problem = kFileTooLarge;
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) {
    problem = "The file cannot be read.";
    return std::nullopt;
  }
  return bytes;
}

VoiceBanks readBanks(toolkit::Toolkit& toolkit) {
  // The bank files were checked and reported at start-up; here a missing
  // one only means that no voice is found by name.
  VoiceBanks banks;
  banks.drums = instruments::readDrumBank(
      instruments::readWholeFile(toolkit.programFile(instruments::kDrumBankFile)).value_or(std::string()));
  banks.instruments = instruments::readInstrumentBank(
      instruments::readWholeFile(toolkit.programFile(instruments::kInstrumentBankFile))
          .value_or(std::string()));
  return banks;
}

}  // namespace

ImportCommand::ImportCommand(toolkit::Toolkit& toolkit, const editor::SongEditor& song,
                             files::FileCommands& files, song::Progress& progress)
    : toolkit_(toolkit), song_(song), files_(files), progress_(progress) {}

void ImportCommand::onImport() {
  if (!files_.askBeforeReplacing(texts::kImportTitle)) return;
  std::string path = toolkit_.fileDialog({texts::kImportTitle, texts::kImportFilter, "", false, ""});
  if (path.empty()) return;
  importFrom(path);
}

bool ImportCommand::importFrom(const std::string& path) {
  std::string problem;
  std::vector<std::string> changes;
  {
    song::ProgressScope scope(progress_, texts::kImportCaption, kImportSteps);
    scope.advance(1);
    std::optional<std::string> bytes = fileBytes(path, problem);
    std::optional<MidiFile> file;
    if (bytes) {
      MidiReadResult read = readMidiFile(*bytes);
      file = std::move(read.file);
      problem = std::move(read.problem);
    }
    if (file) {
      scope.advance(2);
      ImportedSong imported = songFromMidiFile(*file, readBanks(toolkit_));
      // As with a new song, the record step and the effect types the file
      // does not set stay as the user set them.
      imported.song.setRecordStep(song_.model.recordStepText());
      for (int slot = 0; slot < song::kXgEffectSlots; ++slot) {
        const auto which = static_cast<song::XgEffectSlot>(slot);
        if (!imported.xgTypeSet[static_cast<std::size_t>(slot)])
          imported.song.setXgType(which, song_.model.xgType(which));
      }
      scope.advance(3);
      files_.putInPlaceAsNew(std::move(imported.song));
      changes = std::move(imported.changes);
    }
  }
  if (!problem.empty()) {
    toolkit_.messageBox(
        std::string(texts::kCannotImport) + path + ":\r\n" + problem + "\r\n" + texts::kSongUnchanged,
        texts::kErrorTitle, toolkit::MsgButtons::Ok, toolkit::MsgIcon::Critical);
    return false;
  }
  if (!changes.empty()) {
    std::string message = texts::kImportedWithChanges;
    for (const std::string& change : changes) message += "\r\n" + change;
    toolkit_.messageBox(message, texts::kAppTitle, toolkit::MsgButtons::Ok, toolkit::MsgIcon::Information);
  }
  return true;
}

}  // namespace qz::midiimport
