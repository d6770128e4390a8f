#pragma once
// The song being edited: the model (tracks, notes, lanes and settings), its
// history, the cursor and the selection, whether the song differs from its
// file, the session's mute and solo switches, and the operations that change
// the song. The views show all of it and hold none of it; the commands work
// here, so none of them needs a window to run.
//
// Coordinates are the song grid's: line r is row r (1 to the length, 0 the
// header); track t owns columns 9(t-1)+1 to 9t, the last its effect column.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/Columns.h"
#include "editor/TrackSwitches.h"
#include "song/History.h"
#include "song/Model.h"
#include "song/Progress.h"

namespace qz::editor {

// What shows the cursor on screen. The editor asks it to move the cursor, and
// it moves it as a user's move does (a cell left, a cell entered) and reports
// where it landed through SongEditor::cursorShown(), which is how the
// editor's cursor changes while the song is shown.
class CursorView {
 public:
  virtual void showCursor(int line, int column) = 0;

 protected:
  ~CursorView() = default;
};

// Told of what the editor holds beside the song; the song's own changes come
// as the model's notices.
class EditorListener {
 public:
  // Mute or solo of a track changed.
  virtual void switchesChanged() {}
  // The cursor's line is to be shown: at the top of the view, or scrolled to
  // only where it lies outside it (with its track).
  enum class Reveal { AtTop, IfHidden };
  virtual void revealCursor(Reveal) {}

 protected:
  ~EditorListener() = default;
};

// The lines a selection spans; a single cell selects nothing.
struct SelectedLines {
  int first = 0;
  int last = 0;
};

class SongEditor : private song::SongListener {
 public:
  SongEditor();
  ~SongEditor();
  SongEditor(const SongEditor&) = delete;
  SongEditor& operator=(const SongEditor&) = delete;

  song::SongModel model;
  const song::NoteStore& notes = model.notes();
  const song::LaneStore& lanes = model.lanes();
  std::array<song::TrackRecord, song::kMaxTracks + 1>& track = model.track;

  int trackCount() const { return model.trackCount(); }
  int length() const { return model.length(); }

  void addListener(EditorListener& listener);
  void removeListener(EditorListener& listener);

  // ---- unsaved changes: the song differs from its file. The history knows
  // where the last save was, so undoing back to it makes the song unmodified
  // again.
  bool modified() const {
    return differsFromFile_ || history_.hasPendingChanges() || !history_.atSavedState();
  }
  // The song differs from any file whatever the history says (an imported
  // or recovered song), until it is saved.
  void markModified() { differsFromFile_ = true; }
  // The song as it stands is the one in its file: after a save, an open and
  // a new song.
  void clearModified();

  // ---- undo and redo
  // Ends the step the changes since the last one make, named for the Edit
  // menu ("paste"). Every command that changes the song ends one.
  void closeStep(const std::string& label) { history_.closeStep(label); }
  // The song as it stands is where the history starts (after start-up).
  void startNewHistory() { history_.restart(); }
  const song::History& history() const { return history_; }
  // Takes back the last step, or brings back the last one taken back, and
  // puts the cursor where it happened (shown if outside the view), unless
  // the cursor must stay (a selection that loops would collapse). False when
  // there was nothing to do.
  enum class CursorAfterStep { GoesToStep, Stays };
  bool undo(CursorAfterStep cursor = CursorAfterStep::GoesToStep);
  bool redo(CursorAfterStep cursor = CursorAfterStep::GoesToStep);
  // Told whenever what can be undone or redone changes.
  std::function<void()> onHistoryChanged;

  // Set while the program starts and while a song file is put in place
  // (OpeningScope): a length change then treats every line after the first
  // as new, and the setting boxes' change handlers leave the song alone.
  bool initialising = false;
  bool opening() const { return opening_; }
  // First line created by the last length change.
  int firstNewLine() const { return firstNewLine_; }

  // ---- tracks
  // Creates track trackCount()+1 with its defaults and puts the cursor on
  // its effect column. The caller checks the limit.
  void createTrack(song::TrackKind kind, song::Progress& progress);
  // Removes the last track; the drum track cannot be removed (returns false).
  bool deleteLastTrack();
  // Removes every track (a new song starts from here).
  void removeAllTracks();

  // ---- lines
  // Resizes the song to `lines`, keeping the lines that remain, and extends
  // lanes 2-11 over the new lines with the last old line's value.
  void resizeLines(int lines, song::Progress& progress);

  // ---- notes
  void writeNote(int track, int column, int line, song::NoteEntry note);
  void writeStop(int track, int column, int line);
  void clearNote(int track, int column, int line);

  // ---- mute and solo: this session's, not the song's
  const TrackSwitches& trackSwitches() const { return trackSwitches_; }
  void setMuted(int track, bool on);
  void setSoloed(int track, bool on);

  // ---- cursor and selection
  int cursorLine() const { return line_; }
  int cursorColumn() const { return column_; }
  // The selection's other corner; the cursor's own cell when nothing is
  // selected.
  int selectionLine() const { return selectionLine_; }
  int selectionColumn() const { return selectionColumn_; }
  bool selects() const { return line_ != selectionLine_ || column_ != selectionColumn_; }
  std::optional<SelectedLines> selectedLines() const;
  // Moves the cursor (the selection collapses onto it).
  void setCursor(int line, int column);
  void setCursorLine(int line) { setCursor(line, column_); }
  void setCursorColumn(int column) { setCursor(line_, column); }
  // The view shows the cursor's line, at the top or where it is hidden.
  void revealCursor(EditorListener::Reveal how);
  // Puts the cursor on the current track's effect column.
  void showCurrentEffectColumn(song::Progress& progress);
  // The cursor and selection as the song grid shows them: after a user's
  // move and after each move the editor asked for.
  void cursorShown(int line, int column, int selectionLine, int selectionColumn);
  void setCursorView(CursorView* view) { cursorView_ = view; }

  // The track and note column (1-8, 0 the effect column) the cursor stands
  // on, as last followed.
  int currentTrack() const { return currentTrack_; }
  int currentColumn() const { return currentColumn_; }
  // The current track and column become the cursor's.
  void followCursorTrack();
  // Note name and octave number of the note under the cursor.
  struct NoteName {
    std::string name;
    int octave = 0;
  };
  NoteName noteUnderCursor() const;

 private:
  void songChanged(const song::SongChange& change) override;
  bool moveInHistory(bool back, CursorAfterStep cursor);
  void goToPlace(const song::StepPlace& place);
  void tellSwitches();

  friend class OpeningScope;
  friend class StepScope;

  song::History history_{model};
  bool differsFromFile_ = false;
  bool opening_ = false;
  int firstNewLine_ = 2;
  int line_ = 1;
  int column_ = 1;
  int selectionLine_ = 1;
  int selectionColumn_ = 1;
  int currentTrack_ = 1;
  int currentColumn_ = 1;
  CursorView* cursorView_ = nullptr;
  TrackSwitches trackSwitches_;
  std::vector<EditorListener*> listeners_;
};

// One step for a whole command, however it ends, whatever steps its parts
// end meanwhile.
class StepScope {
 public:
  StepScope(SongEditor& song, std::string label) : song_(song), label_(std::move(label)) {
    song_.history_.beginCommand();
  }
  ~StepScope() { song_.history_.endCommand(label_); }
  StepScope(const StepScope&) = delete;
  StepScope& operator=(const StepScope&) = delete;

 private:
  SongEditor& song_;
  std::string label_;
};

// The song-opening flag for as long as a song file is put in place, however
// the opening ends.
class OpeningScope {
 public:
  explicit OpeningScope(SongEditor& song) : song_(song) { song_.opening_ = true; }
  ~OpeningScope() { song_.opening_ = false; }
  OpeningScope(const OpeningScope&) = delete;
  OpeningScope& operator=(const OpeningScope&) = delete;

 private:
  SongEditor& song_;
};

}  // namespace qz::editor
