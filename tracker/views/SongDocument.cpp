#include "views/SongDocument.h"

#include <algorithm>
#include <cmath>

#include "song/Numbers.h"

namespace qz::views {

namespace {

constexpr int kNoteColumnTwips = 400;
constexpr int kEffectColumnTwips = 600;

// A whole song is rebuilt in a few milliseconds: within the progress window
// of whoever replaced it, without one of its own for each step.
class Unreported : public song::Progress {
 public:
  void begin(std::string_view, int) override {}
  void advance(int) override {}
  void end() override {}
};

}  // namespace

SongDocument::SongDocument(editor::SongEditor& editor)
    : editor_(editor),
      model_(editor.model),
      effectSettingsView_(effects, editor.model),
      trackHeaderView_(channels, editor.model, editor.trackSwitches()) {
  tracks.setShape(song::kDefaultLength + 1, 1);
  trackScrollBar.setRange(1, 1);
  trackScrollBar.setValue(1);
  model_.addListener(*this);
  editor_.addListener(*this);
  tracks.setSource(this);
  // The grid moves its cursor as the user does and as the editor asks; either
  // way the editor learns where it landed.
  tracks.onCursorShown = [this] { tellCursor(); };
  editor_.setCursorView(this);
  tellCursor();
}

SongDocument::~SongDocument() {
  editor_.setCursorView(nullptr);
  editor_.removeListener(*this);
  model_.removeListener(*this);
}

void SongDocument::tellCursor() {
  editor_.cursorShown(tracks.row(), tracks.col(), tracks.rowSel(), tracks.colSel());
}

void SongDocument::showCursor(int line, int column) { tracks.setCursor(line, column); }

void SongDocument::switchesChanged() { trackHeaderView_.showSwitches(); }

void SongDocument::revealCursor(Reveal how) {
  const int line = tracks.row();
  if (how == Reveal::AtTop) {
    tracks.setTopRow(line);
    return;
  }
  if (line < tracks.topRow() || line >= tracks.topRow() + tracks.visibleRows()) tracks.setTopRow(line);
  const int track = trackOfColumn(tracks.col());
  const int firstShown = trackScrollBar.value();
  if (track < firstShown || track >= firstShown + layout_.visibleTracks) trackScrollBar.setValue(track);
}

void SongDocument::songChanged(const song::SongChange& change) {
  using What = song::SongChange::What;
  const int last = model_.length();
  switch (change.what) {
    case What::Note: {
      const int col = firstColumnOf(change.track) + change.column - 1;
      tracks.cellsChanged(change.firstLine, change.lastLine, col, col);
      break;
    }
    case What::Lane:
      if (change.lane == model_.track[static_cast<std::size_t>(change.track)].shownLane) {
        const int col = effectColumnOf(change.track);
        tracks.cellsChanged(change.firstLine, change.lastLine, col, col);
      }
      break;
    case What::LaneSetting:
      if (change.track > model_.trackCount()) break;
      tracks.cellsChanged(1, last, effectColumnOf(change.track), effectColumnOf(change.track));
      break;
    case What::Lines:
      if (change.track == 0) {
        followLength();
        tracks.cellsChanged(change.firstLine, change.lastLine, 1, tracks.cols() - 1);
      } else {
        repaintTrackColumns(change.track, change.firstLine, change.lastLine);
      }
      break;
    case What::Tracks:
      followLength();
      followTrackCount();
      tracks.cellsChanged(1, last, 1, tracks.cols() - 1);
      trackHeaderView_.showSwitches();
      break;
    case What::Replaced:
      trackHeaderView_.showSwitches();
      rebuildFromModel();
      break;
    case What::Setting:
      // An undone lines per beat: a few thousand cells are quick, within no
      // progress window of their own.
      if (!linesLaidOutByCaller_ && model_.linesPerBeat() > 0 &&
          static_cast<int>(song::roundHalfEven(model_.linesPerBeat())) != colouredLinesPerBeat_) {
        recolourBeats();
      }
      break;
    case What::TrackSound:
      // What the grid shows of it (the Instrument lane) has notices of its own.
      break;
  }
}

void SongDocument::recolourBeats() {
  Unreported progress;
  showBeatColours(static_cast<int>(song::roundHalfEven(model_.linesPerBeat())), progress);
}

// Every view is laid out again for the new song: the three grids' track
// columns and the song grid's lines with their numbers and beat colours.
// Where the cursor goes is for whoever replaced the song to say.
void SongDocument::rebuildFromModel() {
  Unreported progress;
  const int count = model_.trackCount();
  // The track columns are made on the shortest grid, so that each is added
  // to a few rows; the grid then takes the song's length at once.
  tracks.setRows(song::kShortestLength + 1);
  tracks.setCols(1 + 9 * count);
  applyTrackLayout();
  for (int t = 1; t <= count; ++t) fillSongGridHeader(t);
  firstNewLine_ = 2;
  tracks.setRows(model_.length() + 1);
  numberLines(progress);
  recolourBeats();
  tracks.cellsChanged(1, model_.length(), 1, tracks.cols() - 1);
  editor_.followCursorTrack();
}

// An added or removed track, from a command or an undo.
void SongDocument::followTrackCount() {
  const int shown = (tracks.cols() - 1) / 9;
  const int count = model_.trackCount();
  if (shown == count) return;
  tracks.setCols(1 + 9 * count);
  for (int t = shown + 1; t <= count; ++t) fillSongGridHeader(t);
  applyTrackLayout();
  editor_.followCursorTrack();
}

void SongDocument::followLength() {
  if (tracks.rows() == model_.length() + 1) return;
  firstNewLine_ = std::min(tracks.rows(), model_.length() + 1);
  tracks.setRows(model_.length() + 1);
  if (linesLaidOutByCaller_) return;
  Unreported progress;
  numberLines(progress);
  recolourBeats();
}

void SongDocument::repaintTrackColumns(int t, int firstLine, int lastLine) {
  tracks.cellsChanged(firstLine, lastLine, firstColumnOf(t), effectColumnOf(t));
}

// A note cell shows the note's label in its velocity's colour, or "stop";
// an effect cell the shown lane's value, red where it is a key value.
std::string_view SongDocument::cellText(int row, int col) const {
  const int t = trackOfColumn(col);
  if (t > model_.trackCount() || row > model_.length()) return {};
  if (col == effectColumnOf(t)) {
    cellText_ =
        std::to_string(model_.lanes().value(t, model_.track[static_cast<std::size_t>(t)].shownLane, row));
    return cellText_;
  }
  const song::NoteEntry e = model_.notes().get(t, col - firstColumnOf(t) + 1, row);
  if (e.isNote()) return song::noteLabelView(e.noteNumber());
  if (e.isStop()) return "stop";
  return {};
}

toolkit::Color SongDocument::cellForeColor(int row, int col) const {
  const int t = trackOfColumn(col);
  if (t > model_.trackCount() || row > model_.length()) return toolkit::kDefaultColor;
  if (col == effectColumnOf(t)) {
    return model_.lanes().key(t, model_.track[static_cast<std::size_t>(t)].shownLane, row)
               ? kKeyValueColor
               : toolkit::kDefaultColor;
  }
  const song::NoteEntry e = model_.notes().get(t, col - firstColumnOf(t) + 1, row);
  return e.isNote() ? velocityColor(e.velocity()) : toolkit::kDefaultColor;
}

toolkit::Color SongDocument::cellBackColor(int, int col) const {
  const int t = trackOfColumn(col);
  return t <= model_.trackCount() && col == effectColumnOf(t) ? kEffectCellColor : toolkit::kDefaultColor;
}

void SongDocument::writeFixedTexts() { tracks.setText(0, 0, "Note"); }

void SongDocument::setLayout(const TrackLayout& layout) {
  layout_ = layout;
  applyTrackLayout();
}

void SongDocument::setExtendedArea(bool on) {
  layout_.extendedArea = on;
  applyTrackLayout();
}

int SongDocument::songGridHeight() const {
  // With more tracks than fit, the grid shows its own horizontal scroll bar.
  int h = layout_.screenHeight - (model_.trackCount() > layout_.visibleTracks ? 258 : 275);
  h += layout_.extendedArea ? 191 : 0;
  int top = layout_.extendedArea ? TrackLayout::kExtendedGridTop : TrackLayout::kGridTop;
  int room = layout_.clientBottom - TrackLayout::kScrollBarHeight - top;
  return std::max(toolkit::Grid::kRowHeight * 4, std::min(h, room));
}

void SongDocument::applyTrackLayout() {
  const int count = model_.trackCount();
  trackScrollBar.setRange(1, std::max(1, count - layout_.visibleTracks + 1));
  tracks.setShowsHorizontalScrollBar(count > layout_.visibleTracks);
  int top = layout_.extendedArea ? TrackLayout::kExtendedGridTop : TrackLayout::kGridTop;
  tracks.setBounds({layout_.gridLeft, top, layout_.gridWidth, songGridHeight()});
  toolkit::Rect bar = trackScrollBar.bounds();
  trackScrollBar.setBounds({bar.x, tracks.bounds().bottom(), bar.width, TrackLayout::kScrollBarHeight});
}

void SongDocument::fillSongGridHeader(int t) {
  int first = firstColumnOf(t);
  for (int k = 0; k < song::kNoteColumns; ++k) {
    tracks.setColWidth(first + k, kNoteColumnTwips);
    tracks.setText(0, first + k, "# " + std::to_string(k + 1));
  }
  tracks.setText(0, effectColumnOf(t), "Effect");
  tracks.setColWidth(effectColumnOf(t), kEffectColumnTwips);
  editor_.setCursorColumn(effectColumnOf(t));
}

// ---- lines

void SongDocument::resizeLines(int lines, song::Progress& progress) {
  linesLaidOutByCaller_ = true;
  editor_.resizeLines(lines, progress);
  linesLaidOutByCaller_ = false;
  firstNewLine_ = editor_.firstNewLine();
}

void SongDocument::numberLines(song::Progress& progress) {
  int lines = model_.length();
  song::ProgressScope scope(progress, "numeroting lines...", lines);
  tracks.setText(1, 0, "0");
  tracks.setAlign(1, 0, toolkit::Align::Left);
  for (int r = firstNewLine_; r <= lines; ++r) {
    scope.advance(r);
    tracks.setText(r, 0, song::hexText(r - 1));
    tracks.setAlign(r, 0, toolkit::Align::Left);
  }
}

void SongDocument::showBeatColours(int linesPerBeat, song::Progress& progress) {
  colouredLinesPerBeat_ = linesPerBeat;
  int lines = model_.length();
  song::ProgressScope scope(progress, "preparing beats...", std::max(1, lines - 1));
  tracks.setBackColor(1, 0, kBeatColor);
  for (int i = 1; i <= lines - 1; ++i) {
    scope.advance(i);
    bool beat = linesPerBeat > 0 && i % linesPerBeat == 0;
    tracks.setBackColor(i + 1, 0, beat ? kBeatColor : toolkit::kDefaultColor);
  }
}

void SongDocument::showNewEffectLines(song::Progress& progress) {
  int lines = model_.length();
  song::ProgressScope scope(progress, "showing effect...", std::max(1, model_.trackCount()));
  for (int t = 1; t <= model_.trackCount(); ++t) {
    scope.advance(t);
    editor_.setCursorColumn(effectColumnOf(t));
    tracks.cellsChanged(firstNewLine_, lines, effectColumnOf(t), effectColumnOf(t));
  }
}

// ---- free helpers

toolkit::Color velocityColor(int velocity) {
  int i = 2 * velocity;
  auto clamp255 = [](int v) { return v > 255 ? 255 : v; };
  return toolkit::rgb(clamp255(i), clamp255(256 - 2 * std::abs(127 - i)), clamp255(256 - i));
}

int visibleTrackCount(int width) { return static_cast<int>((width - 15) / (3800 / 13.6)); }

}  // namespace qz::views
