#include "views/SongDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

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

SongDocument::SongDocument() {
  tracks.setShape(song::kDefaultLength + 1, 1);
  trackScrollBar.setRange(1, 1);
  trackScrollBar.setValue(1);
  model.resizeStores(song::kDefaultLength);
  // Line 1 of every lane is a key value from the start.
  for (int t = 1; t <= song::kMaxTracks; ++t) {
    for (int e = 1; e <= song::kLaneCount; ++e) model.setLaneCell(t, e, 1, 0, true);
  }
  model.addListener(*this);
  tracks.setSource(this);
  history_.onChanged = [this] {
    if (onHistoryChanged) onHistoryChanged();
  };
  history_.restart();
}

SongDocument::~SongDocument() { model.removeListener(*this); }

void SongDocument::songChanged(const song::SongChange& change) {
  using What = song::SongChange::What;
  const int last = length();
  switch (change.what) {
    case What::Note: {
      const int col = firstColumnOf(change.track) + change.column - 1;
      tracks.cellsChanged(change.firstLine, change.lastLine, col, col);
      break;
    }
    case What::Lane:
      if (change.lane == track[static_cast<std::size_t>(change.track)].shownLane) {
        const int col = effectColumnOf(change.track);
        tracks.cellsChanged(change.firstLine, change.lastLine, col, col);
      }
      break;
    case What::LaneSetting:
      if (change.track > trackCount()) break;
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
      // A deleted track's switches go with it.
      trackSwitches_.forgetTracksFrom(trackCount() + 1);
      trackHeaderView_.showSwitches();
      break;
    case What::Replaced:
      // Another song: its tracks are not the ones muted or soloed.
      trackSwitches_.forgetTracksFrom(1);
      trackHeaderView_.showSwitches();
      rebuildFromModel();
      break;
    case What::Setting:
      break;
  }
}

// Every view is laid out again for the new song: the three grids' track
// columns and the song grid's lines with their numbers and beat colours.
// Where the cursor goes is for whoever replaced the song to say.
void SongDocument::rebuildFromModel() {
  Unreported progress;
  const int count = trackCount();
  // The track columns are made on the shortest grid, so that each is added
  // to a few rows; the grid then takes the song's length at once.
  tracks.setRows(song::kShortestLength + 1);
  tracks.setCols(1 + 9 * count);
  applyTrackLayout();
  for (int t = 1; t <= count; ++t) fillSongGridHeader(t);
  firstNewLine_ = 2;
  tracks.setRows(model.length() + 1);
  numberLines(progress);
  showBeatColours(static_cast<int>(song::roundHalfEven(model.linesPerBeat())), progress);
  tracks.cellsChanged(1, length(), 1, tracks.cols() - 1);
  followCursorTrack();
}

// The commands that add or remove tracks and lines lay the grid out before
// they tell the model's change; an undo tells the change alone.
void SongDocument::followTrackCount() {
  const int shown = (tracks.cols() - 1) / 9;
  const int count = trackCount();
  if (shown == count) return;
  tracks.setCols(1 + 9 * count);
  for (int t = shown + 1; t <= count; ++t) fillSongGridHeader(t);
  applyTrackLayout();
  followCursorTrack();
}

void SongDocument::followLength() {
  if (tracks.rows() == length() + 1) return;
  Unreported progress;
  firstNewLine_ = std::min(tracks.rows(), length() + 1);
  tracks.setRows(length() + 1);
  numberLines(progress);
  showBeatColours(static_cast<int>(song::roundHalfEven(model.linesPerBeat())), progress);
}

void SongDocument::clearModified() {
  differsFromFile_ = false;
  history_.markSaved();
}

bool SongDocument::undo(CursorAfterStep cursor) { return moveInHistory(true, cursor); }

bool SongDocument::redo(CursorAfterStep cursor) { return moveInHistory(false, cursor); }

bool SongDocument::moveInHistory(bool back, CursorAfterStep cursor) {
  const std::string linesPerBeat = model.linesPerBeatText();
  std::optional<song::StepPlace> place = back ? history_.undo() : history_.redo();
  if (!place) return false;
  // The commands that change the lines per beat colour the beats with a
  // progress window of their own; here a few thousand cells are quick.
  if (model.linesPerBeatText() != linesPerBeat) {
    Unreported progress;
    showBeatColours(static_cast<int>(song::roundHalfEven(model.linesPerBeat())), progress);
  }
  if (cursor == CursorAfterStep::GoesToStep) showPlace(*place);
  return true;
}

// The cursor goes to the step's first changed cell, and the view scrolls to
// it when it lies outside; a step without a cell (a tempo) leaves both.
void SongDocument::showPlace(const song::StepPlace& place) {
  if (place.track < 1 || place.track > trackCount()) return;
  const int line = std::clamp(place.line, 1, length());
  const int col =
      place.column == 0 ? effectColumnOf(place.track) : firstColumnOf(place.track) + place.column - 1;
  tracks.setCursor(line, col);
  followCursorTrack();
  if (line < tracks.topRow() || line >= tracks.topRow() + tracks.visibleRows()) tracks.setTopRow(line);
  const int firstShown = trackScrollBar.value();
  if (place.track < firstShown || place.track >= firstShown + layout_.visibleTracks) {
    trackScrollBar.setValue(place.track);
  }
}

void SongDocument::repaintTrackColumns(int t, int firstLine, int lastLine) {
  tracks.cellsChanged(firstLine, lastLine, firstColumnOf(t), effectColumnOf(t));
}

// A note cell shows the note's label in its velocity's colour, or "stop";
// an effect cell the shown lane's value, red where it is a key value.
std::string_view SongDocument::cellText(int row, int col) const {
  const int t = trackOfColumn(col);
  if (t > trackCount() || row > length()) return {};
  if (col == effectColumnOf(t)) {
    cellText_ = std::to_string(lanes.value(t, track[static_cast<std::size_t>(t)].shownLane, row));
    return cellText_;
  }
  const song::NoteEntry e = notes.get(t, col - firstColumnOf(t) + 1, row);
  if (e.isNote()) return song::noteLabelView(e.noteNumber());
  if (e.isStop()) return "stop";
  return {};
}

ui::Color SongDocument::cellForeColor(int row, int col) const {
  const int t = trackOfColumn(col);
  if (t > trackCount() || row > length()) return ui::kDefaultColor;
  if (col == effectColumnOf(t)) {
    return lanes.key(t, track[static_cast<std::size_t>(t)].shownLane, row) ? kKeyValueColor
                                                                           : ui::kDefaultColor;
  }
  const song::NoteEntry e = notes.get(t, col - firstColumnOf(t) + 1, row);
  return e.isNote() ? velocityColor(e.velocity()) : ui::kDefaultColor;
}

ui::Color SongDocument::cellBackColor(int, int col) const {
  const int t = trackOfColumn(col);
  return t <= trackCount() && col == effectColumnOf(t) ? kEffectCellColor : ui::kDefaultColor;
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
  int h = layout_.screenHeight - (trackCount() > layout_.visibleTracks ? 258 : 275);
  h += layout_.extendedArea ? 191 : 0;
  int top = layout_.extendedArea ? TrackLayout::kExtendedGridTop : TrackLayout::kGridTop;
  int room = layout_.clientBottom - TrackLayout::kScrollBarHeight - top;
  return std::max(ui::Grid::kRowHeight * 4, std::min(h, room));
}

void SongDocument::applyTrackLayout() {
  trackScrollBar.setRange(1, std::max(1, trackCount() - layout_.visibleTracks + 1));
  tracks.setShowsHorizontalScrollBar(trackCount() > layout_.visibleTracks);
  int top = layout_.extendedArea ? TrackLayout::kExtendedGridTop : TrackLayout::kGridTop;
  tracks.setBounds({layout_.gridLeft, top, layout_.gridWidth, songGridHeight()});
  ui::Rect bar = trackScrollBar.bounds();
  trackScrollBar.setBounds({bar.x, tracks.bounds().bottom(), bar.width, TrackLayout::kScrollBarHeight});
}

// ---- tracks

void SongDocument::createTrack(song::TrackKind kind, song::Progress& progress) {
  model.addTrack(kind);
  const int t = trackCount();
  {
    song::ProgressScope scope(
        progress, kind == song::TrackKind::Drum ? "adding drum track..." : "adding instrument track...", 1);
    applyTrackLayout();
    tracks.setCols(tracks.cols() + 9);
    fillSongGridHeader(t);
    scope.advance(1);
  }
  if (kind == song::TrackKind::Drum) {
    currentTrack_ = 1;
  }
  model.tracksChanged();
}

void SongDocument::fillSongGridHeader(int t) {
  int first = firstColumnOf(t);
  for (int k = 0; k < song::kNoteColumns; ++k) {
    tracks.setColWidth(first + k, kNoteColumnTwips);
    tracks.setText(0, first + k, "# " + std::to_string(k + 1));
  }
  tracks.setText(0, effectColumnOf(t), "Effect");
  tracks.setColWidth(effectColumnOf(t), kEffectColumnTwips);
  tracks.setCol(effectColumnOf(t));
}

bool SongDocument::deleteLastTrack() {
  if (trackCount() <= 1) return false;
  model.setTrackCount(trackCount() - 1);
  tracks.setCols(tracks.cols() - 9);
  tracks.setCol(1);
  applyTrackLayout();
  model.tracksChanged();
  return true;
}

void SongDocument::removeAllTracks() {
  model.setTrackCount(0);
  tracks.setCols(1);
  applyTrackLayout();
  model.tracksChanged();
}

// ---- lines

void SongDocument::resizeLines(int lines, song::Progress& progress) {
  firstNewLine_ = (initialising || opening_) ? 2 : tracks.rows();
  tracks.setRows(lines + 1);
  model.resizeLines(lines, firstNewLine_, progress);
}

void SongDocument::numberLines(song::Progress& progress) {
  int lines = length();
  song::ProgressScope scope(progress, "numeroting lines...", lines);
  tracks.setText(1, 0, "0");
  tracks.setAlign(1, 0, ui::Align::Left);
  for (int r = firstNewLine_; r <= lines; ++r) {
    scope.advance(r);
    tracks.setText(r, 0, song::hexText(r - 1));
    tracks.setAlign(r, 0, ui::Align::Left);
  }
}

void SongDocument::showBeatColours(int linesPerBeat, song::Progress& progress) {
  int lines = length();
  song::ProgressScope scope(progress, "preparing beats...", std::max(1, lines - 1));
  tracks.setBackColor(1, 0, kBeatColor);
  for (int i = 1; i <= lines - 1; ++i) {
    scope.advance(i);
    bool beat = linesPerBeat > 0 && i % linesPerBeat == 0;
    tracks.setBackColor(i + 1, 0, beat ? kBeatColor : ui::kDefaultColor);
  }
}

void SongDocument::showCurrentEffectColumn(song::Progress& progress) {
  int t = currentTrack_;
  int lines = length();
  song::ProgressScope scope(progress, "showing effect...", lines + 1);
  tracks.setCol(effectColumnOf(t));
  tracks.cellsChanged(1, lines, effectColumnOf(t), effectColumnOf(t));
  scope.advance(lines);
}

void SongDocument::showNewEffectLines(song::Progress& progress) {
  int lines = length();
  song::ProgressScope scope(progress, "showing effect...", std::max(1, trackCount()));
  for (int t = 1; t <= trackCount(); ++t) {
    scope.advance(t);
    tracks.setCol(effectColumnOf(t));
    tracks.cellsChanged(firstNewLine_, lines, effectColumnOf(t), effectColumnOf(t));
  }
}

// ---- cursor

void SongDocument::setMuted(int track, bool on) {
  trackSwitches_.setMuted(track, on);
  trackHeaderView_.showSwitches();
}

void SongDocument::setSoloed(int track, bool on) {
  trackSwitches_.setSoloed(track, on);
  trackHeaderView_.showSwitches();
}

void SongDocument::followCursorTrack() {
  int c = tracks.col();
  currentTrack_ = trackOfColumn(c);
  currentColumn_ = c % 9;
}

SongDocument::NoteName SongDocument::noteUnderCursor() const {
  song::NoteEntry e = notes.get(currentTrack_, currentColumn_, tracks.row());
  return {std::string(song::noteName(e.noteNumber())), e.noteNumber() / 12};
}

// ---- notes

void SongDocument::writeNote(int t, int column, int line, song::NoteEntry note) {
  model.setNote(t, column, line, note);
}

void SongDocument::writeStop(int t, int column, int line) {
  model.setNote(t, column, line, song::NoteEntry::stop());
}

void SongDocument::clearNote(int t, int column, int line) {
  model.setNote(t, column, line, song::NoteEntry());
}

// ---- free helpers

ui::Color velocityColor(int velocity) {
  int i = 2 * velocity;
  auto clamp255 = [](int v) { return v > 255 ? 255 : v; };
  return ui::rgb(clamp255(i), clamp255(256 - 2 * std::abs(127 - i)), clamp255(256 - i));
}

std::string durationText(double lines, double linesPerBeat, double beatsPerMinute) {
  double seconds = (lines / linesPerBeat) * (60 / beatsPerMinute);
  // Minutes and seconds both come from the rounded total, so 119.6 s reads
  // 2:00 rather than 1:00.
  long total = song::roundHalfEven(seconds);
  char buf[32];
  std::snprintf(buf, sizeof buf, " %ld:%02ld", total / 60, total % 60);
  return buf;
}

int visibleTrackCount(int width) { return static_cast<int>((width - 15) / (3800 / 13.6)); }

}  // namespace qz::views
