#pragma once
// The song's undo and redo history. It records the model: while a command
// runs, the model tells it the value each cell had before its first change
// and the notices name the cells changed; when the command closes its step,
// it compares those cells as they were with the song as it stands and keeps
// only the cells that differ, before and after, by track, column or lane and
// line. The small state (track count, track records, the settings' texts,
// bookmarks, XG types) is compared whole at each step against a copy of
// itself and kept only where it differs.
//
// So a step costs what it changed, and the song is held once: the history
// keeps no copy of the notes and lanes. A change made outside any step is
// not lost: it joins the next step that closes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "song/Model.h"

namespace qz::song {

// Where a step happened, for the cursor to go back to: a note column (1-8)
// or the effect column (0) of a track, on a line. Track 0: nowhere in the
// grid (a tempo, a bookmark).
struct StepPlace {
  int track = 0;
  int column = 0;
  int line = 0;
};

struct HistoryLimits {
  std::size_t maxSteps = 500;
  // Past this, the oldest steps go; the newest step always stays.
  std::size_t maxBytes = std::size_t{32} << 20;
};

// The song's small state, compared whole at each step.
struct SongSettings {
  int trackCount = 0;
  std::string tempo, linesPerBeat, lengthText, recordStep;
  std::vector<Bookmark> bookmarks;
  std::array<int, kXgEffectSlots> xgTypes{};

  static SongSettings of(const SongModel& song);
  bool operator==(const SongSettings& o) const;
  bool operator!=(const SongSettings& o) const { return !(*this == o); }
};

// A lane cell as the history keeps it: the value and its key flag.
struct LaneCell {
  std::int16_t value = 0;
  bool key = false;
  bool operator==(const LaneCell& o) const { return value == o.value && key == o.key; }
  bool operator!=(const LaneCell& o) const { return !(*this == o); }
};

class History : private SongListener, private CellRecorder {
 public:
  explicit History(SongModel& song, HistoryLimits limits = {});
  ~History();
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  // Ends the step the changes since the last one make, named for the Edit
  // menu ("paste"). When nothing differs, no step is made. Inside a command
  // (below) it waits for the command's end.
  void closeStep(const std::string& label);
  // A command whose parts may end steps of their own (a length change moves
  // the cursor through effect cells, which ends their entry) is one step:
  // every step ended between these two joins the command's.
  void beginCommand() { ++openCommands_; }
  void endCommand(const std::string& label);

  bool canUndo() const { return position_ > 0; }
  bool canRedo() const;
  // Names of the step an undo or a redo would take back or bring again.
  std::string undoLabel() const;
  std::string redoLabel() const;
  // Takes back the last step, or brings back the last one taken back, and
  // tells the listeners what changed. Returns where it happened; nothing
  // when there was nothing to do.
  std::optional<StepPlace> undo();
  std::optional<StepPlace> redo();

  // The song as it stands is the one in its file. Undoing or redoing back
  // to this point makes atSavedState() true again.
  void markSaved();
  bool atSavedState() const;
  // Changes were told that no step holds yet.
  bool hasPendingChanges() const { return pending_; }

  // Changes made by listeners while an undo or a redo told its own: none
  // should be (they would land in the song behind the step's back); each
  // still joins the next step, so nothing is lost, and tests check that
  // this stays 0.
  int changesDuringApply() const { return changesDuringApply_; }

  // Forgets every step; the song as it stands is where the history starts.
  void restart();

  std::size_t stepCount() const;
  // What the steps hold, in bytes (the shadow not counted: it is fixed).
  std::size_t bytes() const { return bytes_; }

  // Told after every change of what can be undone or redone.
  std::function<void()> onChanged;

 private:
  struct NoteRun;
  struct LaneRun;
  struct TrackRun;
  struct Step;

  void songChanged(const SongChange& change) override;
  void noteWillChange(int track, int column, int line, NoteEntry before) override;
  void laneWillChange(int track, int lane, int line, int value, bool key) override;
  void laneLinesWillChange(int track, int lane, int firstLine, int lastLine) override;
  void noteLinesWillChange(int track, int column, int firstLine, int lastLine) override;
  // Keeps lines first..last of a row not kept yet, read by cellAt(line).
  template <typename Cell, typename CellAt>
  void keepLines(std::vector<std::pair<int, Cell>>& kept, int track, int row, int firstLine, int lastLine,
                 CellAt cellAt);
  // Whether a cell about to change is the step's own write-back (not kept)
  // or a change to keep; true when it is to be kept and was not yet.
  bool keepsBefore(int track, int row, int line);
  Step compareWithBefore();
  void updateSmallState(const Step& step);
  void forgetBefore();
  void apply(const Step& step, bool forward);
  void dropOldest();
  void changed();
  std::uint64_t currentStateId() const;

  SongModel& song_;
  HistoryLimits limits_;
  std::deque<Step> steps_;
  std::size_t position_ = 0;  // steps_[0, position_) are applied
  std::size_t bytes_ = 0;
  std::uint64_t nextId_ = 1;
  std::uint64_t baseId_ = 0;  // the state below the oldest kept step
  std::uint64_t savedId_ = 0;
  bool applying_ = false;
  int changesDuringApply_ = 0;
  int openCommands_ = 0;

  bool pending_ = false;

  // The cells changed since the last step as they were before, per track
  // and row in the order first changed, and a flag per track, row and line
  // for those kept (kMaxLength + 1 lines a row: about 260 KB).
  std::array<std::array<std::vector<std::pair<int, NoteEntry>>, kNoteColumns>, kMaxTracks + 1> noteBefore_;
  std::array<std::array<std::vector<std::pair<int, LaneCell>>, kLaneCount>, kMaxTracks + 1> laneBefore_;
  std::vector<bool> kept_;
  int lengthBefore_ = 0;  // the song's length as of the last step

  // The small state as of the last step.
  std::array<TrackRecord, kMaxTracks + 1> shadowTracks_{};
  SongSettings shadowSettings_;
};

}  // namespace qz::song
