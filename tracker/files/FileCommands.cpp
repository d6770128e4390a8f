#include "files/FileCommands.h"

#include "files/SongFileIo.h"
#include "texts/Texts.h"

namespace qz::files {

namespace {
// The progress bar of a save or an open steps through its seven sections.
constexpr int kSectionSteps = 8;
}  // namespace

FileCommands::FileCommands(toolkit::Toolkit& toolkit, editor::SongEditor& song, song::Progress& progress,
                           Hooks hooks)
    : toolkit_(toolkit), song_(song), progress_(progress), hooks_(std::move(hooks)) {}

// ---- the save question

bool FileCommands::askToSave(const char* command) {
  if (!song_.modified()) return true;
  toolkit::MsgResult answer = toolkit_.messageBox(texts::kSaveQuestion, command,
                                                  toolkit::MsgButtons::YesNoCancel, toolkit::MsgIcon::None);
  if (answer == toolkit::MsgResult::Cancel) return false;
  // A save the user cancels lets the command go on; one that failed keeps
  // the song, or the command would drop the work that could not be saved.
  if (answer == toolkit::MsgResult::Yes) return save() != SaveResult::Failed;
  return true;
}

// ---- commands

void FileCommands::onNew() {
  if (askToSave("New")) startNewSong();
}

void FileCommands::onOpen() {
  if (!askToSave("Open")) return;
  std::string path = toolkit_.fileDialog({texts::kOpenTitle, texts::kOpenFilter, "", false, ""});
  if (path.empty()) {
    fileName_.clear();
    return;
  }
  openSong(path);
}

void FileCommands::onSave() { save(); }

void FileCommands::onSaveAs() { saveAs(); }

void FileCommands::onQuit() {
  if (askToSave("Quit") && hooks_.quit) hooks_.quit();
}

void FileCommands::openAtStart(const std::string& path) { openSong(path); }

FileCommands::SaveResult FileCommands::save() { return fileName_.empty() ? saveAs() : saveToFileName(); }

FileCommands::SaveResult FileCommands::saveAs() {
  std::string path =
      toolkit_.fileDialog({texts::kSaveTitle, texts::kSaveFilter, "", true, texts::kSongExtension});
  if (path.empty()) {
    fileName_.clear();
    return SaveResult::Cancelled;
  }
  std::string previous = fileName_;
  fileName_ = path;
  SaveResult result = saveToFileName();
  // A name that could not be written to does not become the song's.
  if (result == SaveResult::Failed) fileName_ = previous;
  return result;
}

// ---- saving and opening

FileCommands::SaveResult FileCommands::saveToFileName() {
  std::string reason;
  {
    song::ProgressScope scope(progress_, "saving...", kSectionSteps);
    reason = saveSongFile(fileName_, song_.model, [&](int section) { scope.advance(section); });
  }
  if (!reason.empty()) {
    toolkit_.messageBox(
        std::string(texts::kCannotSave) + fileName_ + ":\r\n" + reason + "\r\n" + texts::kFileUnchanged,
        texts::kErrorTitle, toolkit::MsgButtons::Ok, toolkit::MsgIcon::Critical);
    return SaveResult::Failed;
  }
  song_.clearModified();
  if (hooks_.dropRecoveryCopy) hooks_.dropRecoveryCopy();
  return SaveResult::Saved;
}

bool FileCommands::openSong(const std::string& path) {
  std::string refusal;
  toolkit::MsgIcon icon = toolkit::MsgIcon::Critical;
  const char* title = texts::kErrorTitle;
  {
    // One progress window for the whole open: the steps inside show their
    // captions in it rather than each showing and hiding a window of its own.
    song::ProgressScope scope(progress_, "opening...", kSectionSteps);
    scope.advance(1);
    ReadResult read = openSongFile(path);
    switch (read.outcome) {
      case ReadResult::Outcome::Read:
        putInPlace(std::move(read.song->song));
        fileName_ = path;
        return true;
      case ReadResult::Outcome::TooNew:
        refusal = std::string(texts::kTooNewFile) + versionText(read.version) + texts::kTooNewFileAdvice +
                  texts::kDownloadPage;
        icon = toolkit::MsgIcon::None;
        title = texts::kAppTitle;
        break;
      case ReadResult::Outcome::TooOld:
        refusal = texts::kTooOldFile;
        icon = toolkit::MsgIcon::None;
        title = texts::kAppTitle;
        break;
      case ReadResult::Outcome::Damaged:
      case ReadResult::Outcome::ReadFailed:
        refusal =
            std::string(texts::kCannotOpen) + path + ":\r\n" + read.problem + "\r\n" + texts::kSongUnchanged;
        break;
    }
  }
  toolkit_.messageBox(refusal, title, toolkit::MsgButtons::Ok, icon);
  return false;
}

// The song read or made replaces the one in memory in one step. Nothing
// here can fail: the reader has checked every count and value.
void FileCommands::putInPlace(song::SongModel&& song) {
  {
    editor::OpeningScope opening(song_);
    song_.model.replaceWith(std::move(song));
  }
  song_.setCursor(1, 1);
  song_.followCursorTrack();
  song_.clearModified();
  if (hooks_.dropRecoveryCopy) hooks_.dropRecoveryCopy();
}

void FileCommands::putInPlaceAsNew(song::SongModel&& song) {
  putInPlace(std::move(song));
  fileName_.clear();
  song_.markModified();
}

// A new song: one drum track of the default length and the default tempo
// and lines per beat. The record step and the XG effect types stay as the
// user set them.
void FileCommands::startNewSong() {
  song::SongModel fresh;
  fresh.resizeStores(song::kDefaultLength);
  fresh.addTrack(song::TrackKind::Drum);
  fresh.setLengthText(std::to_string(song::kDefaultLength));
  fresh.setRecordStep(song_.model.recordStepText());
  for (int slot = 0; slot < song::kXgEffectSlots; ++slot) {
    const auto which = static_cast<song::XgEffectSlot>(slot);
    fresh.setXgType(which, song_.model.xgType(which));
  }
  putInPlace(std::move(fresh));
  fileName_.clear();
}

}  // namespace qz::files
