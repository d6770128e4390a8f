#pragma once
// The recovery copy: while the song has unsaved changes, a copy of it in the
// song file format is kept in the user's local recovery folder, so that a
// crash or a forced end loses at most the last few seconds of work.
//
// Each run keeps its copies in a session folder of its own inside the
// recovery folder and holds that folder's lock for as long as it runs. The
// system lets a lock go when its program ends however it ends, so at
// start-up a folder whose lock can be taken was left by a run that did not
// end cleanly, and its copies are offered; a folder whose lock is held
// belongs to another running program and is left alone.
//
// A change starts a quiet time of 5 seconds; the copy is written when it
// passes, and at the latest 60 seconds after the first change not yet in a
// copy, however long the editing goes on. Nothing is written while the song
// plays or records: a write that falls due then waits for it to stop, so it
// never competes with the timing of the lines.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "song/Model.h"
#include "storage/Folders.h"
#include "toolkit/Toolkit.h"
#include "editor/SongEditor.h"

namespace qz::files {

constexpr std::uint32_t kQuietBeforeCopyMs = 5000;
constexpr std::uint32_t kLongestWithoutCopyMs = 60000;

class Recovery : private song::SongListener {
 public:
  struct Hooks {
    std::function<bool()> playing;                // playback or a recording runs
    std::function<std::string()> songFileName;    // the song's file; empty while it has none
    std::function<void(song::SongModel&&)> open;  // puts a recovered song in place, modified and unnamed
  };

  // `folder` is the recovery folder; the session folders go inside it.
  Recovery(toolkit::Toolkit& toolkit, editor::SongEditor& song, std::string folder, Hooks hooks);
  ~Recovery();
  Recovery(const Recovery&) = delete;
  Recovery& operator=(const Recovery&) = delete;

  // Start-up: takes this run's session folder, then offers each copy left by
  // a run that ended without a clean quit. True when one was opened.
  bool offerLeftCopies();

  // ---- the loop
  // Called on every pass with the loop's clock (milliseconds).
  void onLoopPass(std::uint32_t now);
  // When the next copy is due; nothing while none is waiting, or while the
  // song plays (the pass after it stops writes the copy).
  std::optional<std::uint32_t> nextDue() const;

  // The song now matches its file, or is a new or opened one: its copy goes.
  void discardCopy();
  // A clean quit: removes this run's copy and session folder, and the left
  // copies offered at start-up.
  void endRun();

  // The copy this run keeps now; empty while there is none.
  const std::string& copyPath() const { return copyPath_; }

 private:
  // A folder of an ended run, locked by this run while it offers its copies.
  struct ClaimedFolder {
    std::string path;
    std::unique_ptr<storage::FolderLock> lock;
  };
  struct LeftCopy {
    std::string path;
    std::string songName;
    std::time_t written = 0;
  };

  void songChanged(const song::SongChange& change) override;
  std::optional<std::uint32_t> dueTime() const;
  void writeCopy();
  // Makes and locks this run's session folder unless it is already: ""
  // when it is ready, else the reason.
  std::string openSession();
  std::vector<LeftCopy> claimLeftCopies();
  // Removes an ended run's folder that holds no copy.
  void forgetFolder(const std::string& folder, std::unique_ptr<storage::FolderLock> lock);
  // True when the user opened the copy.
  bool offer(const LeftCopy& copy);
  void reportUnwritable(const std::string& reason);

  toolkit::Toolkit& toolkit_;
  editor::SongEditor& song_;
  std::string folder_;
  Hooks hooks_;

  std::string session_;
  std::unique_ptr<storage::FolderLock> sessionLock_;
  std::string copyPath_;

  bool changeSeen_ = false;
  std::optional<std::uint32_t> lastChange_;
  std::optional<std::uint32_t> firstUncopiedChange_;
  bool unwritableReported_ = false;

  std::vector<ClaimedFolder> claimed_;
  // Left copies offered at start-up, removed at a clean quit.
  std::vector<std::string> offered_;
};

// The name a copy of the song in `fileName` goes by: the file's name without
// its folder and type, "Untitled" for a song without a file.
std::string recoveryName(const std::string& fileName);

}  // namespace qz::files
