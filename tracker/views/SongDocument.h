#pragma once
// The song as the main window holds it: the model (tracks, notes, lanes and
// settings) and the views that show it, the song grid (`tracks`), the effect
// settings grid (`effects`), the track header strip (`channels`) and the
// track scroll bar (`trackScrollBar`). The grids ask the model for the cells they
// show; the views repaint on the model's change notices.
//
// Coordinates: line r is song grid row r (1 to the length); track t owns
// song grid columns 9(t-1)+1 to 9t, the last its effect column; effect
// settings columns 3t-2 (Active), 3t-1 (Start value), 3t (Show).

#include <array>
#include <functional>
#include <string>

#include "toolkit/Grid.h"
#include "song/History.h"
#include "song/Model.h"
#include "song/Progress.h"
#include "song/Tables.h"
#include "views/EffectSettingsView.h"
#include "views/TrackHeaderView.h"
#include "views/TrackSwitches.h"

namespace qz::views {

constexpr ui::Color kBeatColor = ui::rgb(240, 0, 0);
constexpr ui::Color kEffectCellColor = ui::rgb(240, 240, 240);
constexpr ui::Color kKeyValueColor = ui::rgb(255, 0, 0);

inline int firstColumnOf(int track) { return 9 * (track - 1) + 1; }
inline int effectColumnOf(int track) { return 9 * track; }
inline int trackOfColumn(int col) { return (col - 1) / 9 + 1; }

// Screen facts the track layout depends on, fixed at start-up.
struct TrackLayout {
  int visibleTracks = 3;   // whole track blocks that fit in the grid's width
  int screenHeight = 768;  // pixels
  bool extendedArea = false;
  // Song grid placement on the main window; the scroll bar sits below it.
  int gridLeft = 0;
  int gridWidth = 874;
  // Where the window's client area ends: the grid and its scroll bar stay
  // inside even on a screen shorter than the layout assumes.
  int clientBottom = 100000;
  static constexpr int kGridTop = 208;
  static constexpr int kExtendedGridTop = 16;
  static constexpr int kScrollBarHeight = 17;
};

class SongDocument : private song::SongListener, private ui::GridSource {
 public:
  SongDocument();
  ~SongDocument();
  SongDocument(const SongDocument&) = delete;
  SongDocument& operator=(const SongDocument&) = delete;

  // The controls, placed on the main window by its layout.
  ui::Grid tracks{"tracks"};
  ui::Grid effects{"effects"};
  ui::Grid channels{"channels"};
  ui::ScrollBar trackScrollBar{"trackScrollBar", ui::ScrollBar::Orientation::Horizontal};

  // The song itself; the grids above show it.
  song::SongModel model;
  const song::NoteStore& notes = model.notes();
  const song::LaneStore& lanes = model.lanes();
  std::array<song::TrackRecord, song::kMaxTracks + 1>& track = model.track;

  int trackCount() const { return model.trackCount(); }
  int length() const { return model.length(); }
  int currentTrack() const { return currentTrack_; }
  int currentColumn() const { return currentColumn_; }  // 1-8 note column, 0 effect column

  // Unsaved changes: the song differs from its file. The history knows where
  // the last save was, so undoing back to it makes the song unmodified again.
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
  // puts the cursor and the view where it happened, unless the cursor must
  // stay (a selection that loops would collapse). False when there was
  // nothing to do.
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

  // ---- grid frame
  void writeFixedTexts();
  void setLayout(const TrackLayout& layout);
  const TrackLayout& layout() const { return layout_; }
  void setExtendedArea(bool on);
  int songGridHeight() const;

  // ---- tracks
  // Creates track trackCount()+1 with its defaults in the grids and tables
  // and puts the cursor on its effect column. The caller checks the limit.
  void createTrack(song::TrackKind kind, song::Progress& progress);
  // Removes the last track; the drum track cannot be removed (returns false).
  bool deleteLastTrack();
  // Removes every track (a new song starts from here).
  void removeAllTracks();

  // ---- lines
  // Resizes grid and tables to `lines`, keeping the lines that remain, and
  // extends lanes 2-11 over the new lines with the last old line's value.
  void resizeLines(int lines, song::Progress& progress);
  // Line numbers of line 1 and of the new lines.
  void numberLines(song::Progress& progress);
  // Beat colours of every line-number cell.
  void showBeatColours(int linesPerBeat, song::Progress& progress);
  // The effect column of every track from the first new line on.
  void showNewEffectLines(song::Progress& progress);
  // The whole effect column of the current track.
  void showCurrentEffectColumn(song::Progress& progress);

  // ---- mute and solo: this session's, not the song's
  const TrackSwitches& trackSwitches() const { return trackSwitches_; }
  void setMuted(int track, bool on);
  void setSoloed(int track, bool on);

  // ---- cursor
  void followCursorTrack();
  // Note name and octave number of the note under the cursor.
  struct NoteName {
    std::string name;
    int octave = 0;
  };
  NoteName noteUnderCursor() const;

  // ---- notes
  void writeNote(int track, int column, int line, song::NoteEntry note);
  void writeStop(int track, int column, int line);
  void clearNote(int track, int column, int line);

 private:
  void songChanged(const song::SongChange& change) override;
  // The song grid's cells, from the model.
  std::string_view cellText(int row, int col) const override;
  ui::Color cellForeColor(int row, int col) const override;
  ui::Color cellBackColor(int row, int col) const override;
  void repaintTrackColumns(int t, int firstLine, int lastLine);
  void applyTrackLayout();
  void fillSongGridHeader(int t);
  void rebuildFromModel();
  // The grid's tracks and lines follow a model whose shape changed under it
  // (an undone length or track).
  void followTrackCount();
  void followLength();
  bool moveInHistory(bool back, CursorAfterStep cursor);
  void showPlace(const song::StepPlace& place);

  friend class OpeningScope;
  friend class StepScope;

  TrackLayout layout_;
  song::History history_{model};
  bool differsFromFile_ = false;
  bool opening_ = false;
  int currentTrack_ = 1;
  int currentColumn_ = 1;
  int firstNewLine_ = 2;
  mutable std::string cellText_;  // the last effect cell's text
  EffectSettingsView effectSettingsView_{effects, model};
  TrackSwitches trackSwitches_;
  TrackHeaderView trackHeaderView_{channels, model, trackSwitches_};
};

// One step for a whole command, however it ends, whatever steps its parts
// end meanwhile.
class StepScope {
 public:
  StepScope(SongDocument& song, std::string label) : song_(song), label_(std::move(label)) {
    song_.history_.beginCommand();
  }
  ~StepScope() { song_.history_.endCommand(label_); }
  StepScope(const StepScope&) = delete;
  StepScope& operator=(const StepScope&) = delete;

 private:
  SongDocument& song_;
  std::string label_;
};

// The song-opening flag for as long as a song file is put in place, however
// the opening ends.
class OpeningScope {
 public:
  explicit OpeningScope(SongDocument& song) : song_(song) { song_.opening_ = true; }
  ~OpeningScope() { song_.opening_ = false; }
  OpeningScope(const OpeningScope&) = delete;
  OpeningScope& operator=(const OpeningScope&) = delete;

 private:
  SongDocument& song_;
};

// Blue for soft, green for middle, red for loud notes.
ui::Color velocityColor(int velocity);

// Playing time of the song as the duration label shows it: " 0:08".
std::string durationText(double lines, double linesPerBeat, double beatsPerMinute);

// Visible track count for a screen `width` pixels wide.
int visibleTrackCount(int width);

}  // namespace qz::views
