#include "files/Recovery.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "files/SongFileIo.h"
#include "storage/SafeWrite.h"
#include "texts/Texts.h"

namespace qz::files {

namespace {
constexpr const char* kCopyType = ".qzn";
// Tries at names for this run's session folder before giving up.
constexpr int kSessionNameTries = 100;

// The loop's clock wraps after 49 days; times are compared by difference.
bool reached(std::uint32_t now, std::uint32_t due) { return static_cast<std::int32_t>(now - due) >= 0; }

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A fixed form, the same on every system: "2026-12-17 03:41".
std::string localTimeText(std::time_t when) {
  char text[32] = "";
  if (const std::tm* local = std::localtime(&when)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local);
  return text;
}
}  // namespace

std::string recoveryName(const std::string& fileName) {
  if (fileName.empty()) return texts::kUntitledSong;
  std::string name = fileName.substr(fileName.find_last_of("/\\") + 1);
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name.empty() ? std::string(texts::kUntitledSong) : name;
}

Recovery::Recovery(toolkit::Toolkit& toolkit, editor::SongEditor& song, std::string folder, Hooks hooks)
    : toolkit_(toolkit), song_(song), folder_(std::move(folder)), hooks_(std::move(hooks)) {
  song_.model.addListener(*this);
}

// Ending without endRun() is what a crash looks like to the next start:
// the locks go, the copies stay.
Recovery::~Recovery() { song_.model.removeListener(*this); }

// ---- when to write

void Recovery::songChanged(const song::SongChange&) {
  // The time is taken on the pass that follows the event, which runs with
  // the loop's clock.
  changeSeen_ = true;
}

void Recovery::onLoopPass(std::uint32_t now) {
  if (changeSeen_) {
    if (song_.modified()) {
      lastChange_ = now;
      if (!firstUncopiedChange_) firstUncopiedChange_ = now;
    } else {
      // A change that leaves the song as its file has it (the program's own
      // start-up, an open, an undo back to the last save) needs no copy, and
      // the one kept for the changes taken back goes.
      lastChange_.reset();
      firstUncopiedChange_.reset();
      discardCopy();
    }
  }
  changeSeen_ = false;
  std::optional<std::uint32_t> due = dueTime();
  if (!due || !reached(now, *due)) return;
  if (hooks_.playing && hooks_.playing()) return;
  lastChange_.reset();
  firstUncopiedChange_.reset();
  writeCopy();
}

std::optional<std::uint32_t> Recovery::dueTime() const {
  if (!lastChange_ || !firstUncopiedChange_) return std::nullopt;
  const std::uint32_t quiet = *lastChange_ + kQuietBeforeCopyMs;
  const std::uint32_t longest = *firstUncopiedChange_ + kLongestWithoutCopyMs;
  return reached(quiet, longest) ? longest : quiet;
}

std::optional<std::uint32_t> Recovery::nextDue() const {
  if (hooks_.playing && hooks_.playing()) return std::nullopt;
  return dueTime();
}

// ---- the copy

void Recovery::writeCopy() {
  if (!song_.modified()) {
    discardCopy();
    return;
  }
  if (std::string reason = openSession(); !reason.empty()) {
    reportUnwritable(reason);
    return;
  }
  const std::string path =
      storage::joinPath(session_, recoveryName(hooks_.songFileName ? hooks_.songFileName() : "") + kCopyType);
  std::string reason = saveSongFile(path, song_.model, [](int) {});
  if (!reason.empty()) {
    reportUnwritable(reason);
    return;
  }
  // A song that took another name leaves no copy under the old one.
  if (!copyPath_.empty() && copyPath_ != path) std::remove(copyPath_.c_str());
  copyPath_ = path;
}

void Recovery::discardCopy() {
  if (copyPath_.empty()) return;
  std::remove(copyPath_.c_str());
  copyPath_.clear();
}

void Recovery::reportUnwritable(const std::string& reason) {
  // Once per run: the user keeps editing, and a box on every change would
  // stand in the way of the work it is meant to protect.
  if (unwritableReported_) return;
  unwritableReported_ = true;
  toolkit_.messageBox(std::string(texts::kCannotWriteRecovery) + folder_ + ":\r\n" + reason + "\r\n" +
                          texts::kRecoveryEditingGoesOn,
                      texts::kAppTitle, toolkit::MsgButtons::Ok, toolkit::MsgIcon::Exclamation);
}

std::string Recovery::openSession() {
  if (sessionLock_) return {};
  std::string reason = folder_.empty() ? texts::kNoLocalDataFolder : storage::makeFolders(folder_);
  if (!reason.empty()) return reason;
  const std::string stamp = std::to_string(static_cast<long long>(std::time(nullptr)));
  for (int attempt = 0; attempt < kSessionNameTries; ++attempt) {
    std::string candidate = storage::joinPath(folder_, "run-" + stamp + "-" + std::to_string(attempt));
    // A folder of that name belongs to another run, live or ended.
    if (storage::isFolder(candidate)) continue;
    reason = storage::makeFolders(candidate);
    if (!reason.empty()) break;
    sessionLock_ = storage::takeFolderLock(candidate);
    if (sessionLock_) {
      session_ = candidate;
      return {};
    }
  }
  return reason.empty() ? texts::kNoSessionFolder : reason;
}

void Recovery::endRun() {
  discardCopy();
  if (sessionLock_) {
    sessionLock_.reset();
    storage::removeEmptyFolder(session_);
  }
  for (const std::string& path : offered_) std::remove(path.c_str());
  offered_.clear();
  for (ClaimedFolder& claimed : claimed_) {
    claimed.lock.reset();
    // A copy that could not be read is still there, and keeps its folder.
    storage::removeEmptyFolder(claimed.path);
  }
  claimed_.clear();
}

// ---- start-up

// A run that ended while writing a copy leaves the temporary file of that
// write beside it; without a copy the folder holds nothing worth keeping.
void Recovery::forgetFolder(const std::string& folder, std::unique_ptr<storage::FolderLock> lock) {
  const std::string temporaryType = storage::temporaryPathFor("");
  for (const std::string& file : storage::folderEntries(folder)) {
    if (endsWith(file, temporaryType)) std::remove(storage::joinPath(folder, file).c_str());
  }
  lock.reset();
  storage::removeEmptyFolder(folder);
}

bool Recovery::offerLeftCopies() {
  // This run's folder first, so that no other program starting now takes
  // it for one left behind. One that cannot be made is reported when a copy
  // is to be written, not before the user has changed anything; copies left
  // in a folder that cannot be written to are still offered.
  openSession();
  std::vector<LeftCopy> copies = claimLeftCopies();
  std::sort(copies.begin(), copies.end(),
            [](const LeftCopy& a, const LeftCopy& b) { return a.written > b.written; });
  for (const LeftCopy& copy : copies) {
    // One song at a time: the copies not offered stay for the next start.
    if (offer(copy)) return true;
  }
  return false;
}

std::vector<Recovery::LeftCopy> Recovery::claimLeftCopies() {
  std::vector<LeftCopy> copies;
  std::vector<std::string> names = storage::folderEntries(folder_);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string folder = storage::joinPath(folder_, name);
    if (folder == session_ || !storage::isFolder(folder)) continue;
    // Held by a running program: its copies are its own.
    std::unique_ptr<storage::FolderLock> lock = storage::takeFolderLock(folder);
    if (!lock) continue;
    std::vector<LeftCopy> found;
    for (const std::string& file : storage::folderEntries(folder)) {
      if (!endsWith(file, kCopyType)) continue;
      const std::string path = storage::joinPath(folder, file);
      found.push_back({path, file.substr(0, file.size() - std::string(kCopyType).size()),
                       storage::lastWriteTime(path).value_or(0)});
    }
    if (found.empty()) {
      forgetFolder(folder, std::move(lock));
      continue;
    }
    // Held until this run ends, so that another program starting meanwhile
    // does not offer the same copies.
    claimed_.push_back({folder, std::move(lock)});
    copies.insert(copies.end(), found.begin(), found.end());
  }
  return copies;
}

bool Recovery::offer(const LeftCopy& copy) {
  ReadResult read = openSongFile(copy.path);
  if (read.outcome != ReadResult::Outcome::Read) {
    // Left where it is: a later version of the program, or the user, may
    // still make something of it.
    std::string problem = read.problem.empty() ? texts::kNotASong : read.problem;
    toolkit_.messageBox(std::string(texts::kCannotReadRecovery) + copy.path + ":\r\n" + problem + "\r\n" +
                            texts::kRecoveryLeftAlone,
                        texts::kErrorTitle, toolkit::MsgButtons::Ok, toolkit::MsgIcon::Critical);
    return false;
  }
  const std::string question = std::string(texts::kRecoveryOfferStart) + copy.songName +
                               texts::kRecoveryOfferFrom + localTimeText(copy.written) +
                               texts::kRecoveryOfferEnd;
  offered_.push_back(copy.path);
  if (toolkit_.messageBox(question, texts::kAppTitle, toolkit::MsgButtons::YesNo,
                          toolkit::MsgIcon::Question) != toolkit::MsgResult::Yes) {
    return false;
  }
  if (hooks_.open) hooks_.open(std::move(read.song->song));
  return true;
}

}  // namespace qz::files
