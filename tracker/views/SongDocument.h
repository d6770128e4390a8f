#pragma once
// The views of the song being edited: the song grid (`tracks`), the effect
// settings grid (`effects`), the track header strip (`channels`) and the
// track scroll bar (`trackScrollBar`), laid out for the screen. The grids ask
// the model for the cells they show and repaint on its notices; the song
// grid's cursor and selection mirror the editor's.
//
// Coordinates are the editor's (editor/Columns.h); effect settings columns
// 3t-2 (Active), 3t-1 (Start value), 3t (Show).

#include <array>
#include <functional>
#include <string>

#include "editor/SongEditor.h"
#include "toolkit/Grid.h"
#include "song/Model.h"
#include "song/Progress.h"
#include "song/Tables.h"
#include "views/EffectSettingsView.h"
#include "views/TrackHeaderView.h"

namespace qz::views {

constexpr toolkit::Color kBeatColor = toolkit::rgb(240, 0, 0);
constexpr toolkit::Color kEffectCellColor = toolkit::rgb(240, 240, 240);
constexpr toolkit::Color kKeyValueColor = toolkit::rgb(255, 0, 0);

using editor::effectColumnOf;
using editor::firstColumnOf;
using editor::trackOfColumn;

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

class SongDocument : private song::SongListener,
                     private editor::EditorListener,
                     private editor::CursorView,
                     private toolkit::GridSource {
 public:
  explicit SongDocument(editor::SongEditor& editor);
  ~SongDocument();
  SongDocument(const SongDocument&) = delete;
  SongDocument& operator=(const SongDocument&) = delete;

  // The controls, placed on the main window by its layout.
  toolkit::Grid tracks{"tracks"};
  toolkit::Grid effects{"effects"};
  toolkit::Grid channels{"channels"};
  toolkit::ScrollBar trackScrollBar{"trackScrollBar", toolkit::ScrollBar::Orientation::Horizontal};

  editor::SongEditor& editor() { return editor_; }
  const editor::SongEditor& editor() const { return editor_; }

  // ---- grid frame
  void writeFixedTexts();
  void setLayout(const TrackLayout& layout);
  const TrackLayout& layout() const { return layout_; }
  void setExtendedArea(bool on);
  int songGridHeight() const;

  // ---- lines
  // The editor's length change, the grid's new lines left for the calls
  // below to number and colour within the caller's progress window.
  void resizeLines(int lines, song::Progress& progress);
  // Line numbers of line 1 and of the new lines.
  void numberLines(song::Progress& progress);
  // Beat colours of every line-number cell.
  void showBeatColours(int linesPerBeat, song::Progress& progress);
  // The effect column of every track from the first new line on.
  void showNewEffectLines(song::Progress& progress);

 private:
  void songChanged(const song::SongChange& change) override;
  void switchesChanged() override;
  void revealCursor(Reveal how) override;
  void showCursor(int line, int column) override;
  // The song grid's cells, from the model.
  std::string_view cellText(int row, int col) const override;
  toolkit::Color cellForeColor(int row, int col) const override;
  toolkit::Color cellBackColor(int row, int col) const override;
  void repaintTrackColumns(int t, int firstLine, int lastLine);
  void applyTrackLayout();
  void fillSongGridHeader(int t);
  void rebuildFromModel();
  // The grid's tracks and lines follow a model whose shape changed under it.
  void followTrackCount();
  void followLength();
  void recolourBeats();
  void tellCursor();

  editor::SongEditor& editor_;
  song::SongModel& model_;
  TrackLayout layout_;
  int firstNewLine_ = 2;
  // Set while resizeLines() leaves numbering and colouring to its caller.
  bool linesLaidOutByCaller_ = false;
  int colouredLinesPerBeat_ = 0;
  mutable std::string cellText_;  // the last effect cell's text
  EffectSettingsView effectSettingsView_;
  TrackHeaderView trackHeaderView_;
};

// Blue for soft, green for middle, red for loud notes.
toolkit::Color velocityColor(int velocity);

// Visible track count for a screen `width` pixels wide.
int visibleTrackCount(int width);

}  // namespace qz::views
