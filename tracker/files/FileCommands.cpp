#include "files/FileCommands.h"

#include <algorithm>
#include <array>

#include "files/SongFileIo.h"
#include "texts/Texts.h"
#include "song/Numbers.h"

namespace qz::files {

namespace {
// The progress bar of a save or an open steps through its seven sections.
constexpr int kSectionSteps = 8;
constexpr int kNewLength = 64;
constexpr int kShortestLength = 2;

int wholeNumber(const std::string& text) {
  return static_cast<int>(song::roundHalfEven(song::numericValue(text)));
}
}  // namespace

FileCommands::FileCommands(ui::Toolkit& toolkit, song::SongDocument& song, song::Progress& progress,
                           Controls controls, Hooks hooks)
    : toolkit_(toolkit), song_(song), progress_(progress), controls_(controls), hooks_(std::move(hooks)) {}

// ---- the save question

bool FileCommands::askToSave(const char* command) {
  if (!song_.modified()) return true;
  ui::MsgResult answer =
      toolkit_.messageBox(texts::kSaveQuestion, command, ui::MsgButtons::YesNoCancel, ui::MsgIcon::None);
  if (answer == ui::MsgResult::Cancel) return false;
  // A save the user cancels lets the command go on; one that failed keeps
  // the song, or the command would drop the work that could not be saved.
  if (answer == ui::MsgResult::Yes) return save() != SaveResult::Failed;
  return true;
}

// ---- commands

void FileCommands::menunew() {
  if (askToSave("New")) procnew();
}

void FileCommands::menuopen() {
  if (!askToSave("Open")) return;
  std::string path = toolkit_.fileDialog({texts::kOpenTitle, texts::kOpenFilter, "", false, ""});
  if (path.empty()) {
    fileName_.clear();
    return;
  }
  procopen(path);
}

void FileCommands::menusave() { save(); }

void FileCommands::menusaveas() { saveAs(); }

void FileCommands::menuquit() {
  if (askToSave("Quit") && hooks_.quit) hooks_.quit();
}

void FileCommands::openAtStart(const std::string& path) { procopen(path); }

FileCommands::SaveResult FileCommands::save() { return fileName_.empty() ? saveAs() : procsave(); }

FileCommands::SaveResult FileCommands::saveAs() {
  std::string path =
      toolkit_.fileDialog({texts::kSaveTitle, texts::kSaveFilter, "", true, texts::kSongExtension});
  if (path.empty()) {
    fileName_.clear();
    return SaveResult::Cancelled;
  }
  std::string previous = fileName_;
  fileName_ = path;
  SaveResult result = procsave();
  // A name that could not be written to does not become the song's.
  if (result == SaveResult::Failed) fileName_ = previous;
  return result;
}

// ---- procsave

SongSettings FileCommands::settingsToSave() const {
  edit::SettingsPanel& s = controls_.settings;
  SongSettings settings;
  settings.step = s.step.box.text();
  settings.bpm = song_.model.tempoText();
  settings.length = lengthToSave();
  settings.linesPerBeat = song_.model.linesPerBeatText();
  for (const ui::ListControl::Item& item : controls_.bookmark.items()) {
    settings.bookmarks.push_back({item.text, static_cast<int>(item.data)});
  }
  const ui::ListControl* lists[] = {&controls_.reverb, &controls_.chorus, &controls_.variation};
  for (std::size_t i = 0; i < 3; ++i) settings.xgTypes[i] = std::max(0, lists[i]->selected());
  return settings;
}

// The length box checks its text only on Enter, so a save can find a
// length half typed; a text the box would refuse is saved as the length in
// force, which is what the song has and what a file must hold to be opened.
std::string FileCommands::lengthToSave() const {
  const edit::NumberField& length = controls_.settings.length;
  double typed = song::numericValue(length.box.text());
  if (typed >= length.rule().minimum && typed <= length.rule().maximum) return length.box.text();
  return std::to_string(length.value());
}

FileCommands::SaveResult FileCommands::procsave() {
  std::string reason;
  {
    song::ProgressScope scope(progress_, "saving...", kSectionSteps);
    reason =
        saveSongFile(fileName_, song_.model, settingsToSave(), [&](int section) { scope.advance(section); });
  }
  if (!reason.empty()) {
    toolkit_.messageBox(
        std::string(texts::kCannotSave) + fileName_ + ":\r\n" + reason + "\r\n" + texts::kFileUnchanged,
        texts::kErrorTitle, ui::MsgButtons::Ok, ui::MsgIcon::Critical);
    return SaveResult::Failed;
  }
  song_.clearModified();
  return SaveResult::Saved;
}

// ---- procopen

bool FileCommands::procopen(const std::string& path) {
  std::string refusal;
  ui::MsgIcon icon = ui::MsgIcon::Critical;
  const char* title = texts::kErrorTitle;
  {
    // One progress window for the whole open: the steps inside show their
    // captions in it rather than each showing and hiding a window of its own.
    song::ProgressScope scope(progress_, "opening...", kSectionSteps);
    scope.advance(1);
    ReadResult read = openSongFile(path);
    switch (read.outcome) {
      case ReadResult::Outcome::Read:
        putInPlace(*read.song);
        fileName_ = path;
        return true;
      case ReadResult::Outcome::TooNew:
        refusal = std::string(texts::kTooNewFile) + versionText(read.version) + texts::kTooNewFileAdvice +
                  texts::kDownloadPage;
        icon = ui::MsgIcon::None;
        title = texts::kAppTitle;
        break;
      case ReadResult::Outcome::TooOld:
        refusal = texts::kTooOldFile;
        icon = ui::MsgIcon::None;
        title = texts::kAppTitle;
        break;
      case ReadResult::Outcome::Damaged:
      case ReadResult::Outcome::ReadFailed:
        refusal =
            std::string(texts::kCannotOpen) + path + ":\r\n" + read.problem + "\r\n" + texts::kSongUnchanged;
        break;
    }
  }
  toolkit_.messageBox(refusal, title, ui::MsgButtons::Ok, icon);
  return false;
}

// The song read replaces the one in memory. Nothing here can fail: the
// reader has checked every count and value.
void FileCommands::putInPlace(SongFile& file) {
  const int tracks = file.trackCount;
  const int lines = file.lines();
  edit::SettingsPanel& settings = controls_.settings;
  {
    song::OpeningScope opening(song_);
    // The drum track and tracks 2 to T, empty. They are made on the
    // shortest song, so that each new track's columns are added to a few
    // rows, and the song then takes its length at once; with the opening
    // flag set the length counts every line after the first as new.
    song_.removeAllTracks();
    song_.resizeLines(kShortestLength, progress_);
    song_.createTrack(song::TrackKind::Drum, progress_);
    for (int t = 2; t <= tracks; ++t) song_.createTrack(song::TrackKind::Instrument, progress_);
    song_.resizeLines(lines, progress_);

    {
      song::ProgressScope scope(progress_, "opening...", kSectionSteps);
      scope.advance(1);
      settings.step.restore(file.settings.step, wholeNumber(file.settings.step));
      settings.bpm.restore(file.settings.bpm, wholeNumber(file.settings.bpm));
      settings.length.restore(file.settings.length, lines);
      settings.number.restore(file.settings.linesPerBeat, wholeNumber(file.settings.linesPerBeat));
      song_.model.setTempo(file.settings.bpm);
      song_.model.setLinesPerBeat(file.settings.linesPerBeat);
      controls_.bookmark.clear();
      for (const Bookmark& b : file.settings.bookmarks) controls_.bookmark.addItem(b.name, b.line);
      scope.advance(2);

      for (int t = 1; t <= tracks; ++t) {
        song_.track[static_cast<std::size_t>(t)] = file.track[static_cast<std::size_t>(t)];
        song_.model.laneSettingsChanged(t);
      }
      scope.advance(3);

      song_.notes = std::move(file.notes);
      scope.advance(4);

      song_.lanes = std::move(file.lanes);
      song_.model.replaced();
      scope.advance(5);

      // Each selector sends its type to the synthesizer.
      controls_.reverb.setSelected(file.settings.xgTypes[0]);
      controls_.chorus.setSelected(file.settings.xgTypes[1]);
      controls_.variation.setSelected(file.settings.xgTypes[2]);
      scope.advance(6);
    }

    song_.tracks.setCol(1);
    song_.numberLines(progress_);
    song_.numberchange(wholeNumber(song_.model.linesPerBeatText()), progress_);
    if (hooks_.calcultime) hooks_.calcultime();
    showTracks(lines);
    if (hooks_.starteffect) hooks_.starteffect();
  }
  song_.tracks.setCursor(1, 1);
  song_.followCursorTrack();
  song_.clearModified();
}

// Every track's effect column from its shown lane, one track after another.
void FileCommands::showTracks(int lines) {
  for (int t = 1; t <= song_.trackCount(); ++t) {
    song::ProgressScope scope(progress_, "showing effect... track  " + std::to_string(t), lines);
    song_.tracks.setCol(song::effectColumnOf(t));
    song_.followCursorTrack();
    scope.advance(lines);
  }
}

// ---- procnew

void FileCommands::procnew() {
  edit::SettingsPanel& settings = controls_.settings;
  // Tempo and lines per beat react as typed; the length is applied below.
  settings.length.restore(std::to_string(kNewLength), kNewLength);
  settings.bpm.setText("120");
  settings.number.setText("4");

  song_.removeAllTracks();
  for (int t = 1; t <= song::kMaxTracks; ++t) {
    song_.notes.clearTrack(t);
    song_.lanes.clearTrack(t);
    song::TrackRecord& track = song_.track[static_cast<std::size_t>(t)];
    track.noteColumns = 0;
    track.shownLane = song::kVolume;
    for (int e = 1; e <= song::kLaneCount; ++e) song_.lanes.setKey(t, e, 1, true);
  }
  song_.model.replaced();
  controls_.bookmark.clear();

  song_.createTrack(song::TrackKind::Drum, progress_);
  song_.showCurrentEffectColumn(progress_);
  if (hooks_.lengthchange) hooks_.lengthchange();
  if (hooks_.calcultime) hooks_.calcultime();

  song_.tracks.setCursor(1, 1);
  song_.followCursorTrack();
  fileName_.clear();
  song_.clearModified();
}

}  // namespace qz::files
