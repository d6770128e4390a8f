#include "editor/SongEditor.h"

#include <algorithm>

#include "song/NoteText.h"

namespace qz::editor {

SongEditor::SongEditor() {
  model.resizeStores(song::kDefaultLength);
  // Line 1 of every lane is a key value from the start.
  for (int t = 1; t <= song::kMaxTracks; ++t) {
    for (int e = 1; e <= song::kLaneCount; ++e) model.setLaneCell(t, e, 1, 0, true);
  }
  model.addListener(*this);
  history_.onChanged = [this] {
    if (onHistoryChanged) onHistoryChanged();
  };
  history_.restart();
}

SongEditor::~SongEditor() { model.removeListener(*this); }

void SongEditor::addListener(EditorListener& listener) { listeners_.push_back(&listener); }

void SongEditor::removeListener(EditorListener& listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

void SongEditor::songChanged(const song::SongChange& change) {
  using What = song::SongChange::What;
  if (change.what == What::Tracks) {
    // A deleted track's switches go with it.
    trackSwitches_.forgetTracksFrom(trackCount() + 1);
    tellSwitches();
  } else if (change.what == What::Replaced) {
    // Another song: its tracks are not the ones muted or soloed.
    trackSwitches_.forgetTracksFrom(1);
    tellSwitches();
  }
}

void SongEditor::clearModified() {
  differsFromFile_ = false;
  history_.markSaved();
}

// ---- undo and redo

bool SongEditor::undo(CursorAfterStep cursor) { return moveInHistory(true, cursor); }

bool SongEditor::redo(CursorAfterStep cursor) { return moveInHistory(false, cursor); }

bool SongEditor::moveInHistory(bool back, CursorAfterStep cursor) {
  std::optional<song::StepPlace> place = back ? history_.undo() : history_.redo();
  if (!place) return false;
  if (cursor == CursorAfterStep::GoesToStep) goToPlace(*place);
  return true;
}

// The cursor goes to the step's first changed cell, shown where it lies
// outside the view; a step without a cell (a tempo) leaves it.
void SongEditor::goToPlace(const song::StepPlace& place) {
  if (place.track < 1 || place.track > trackCount()) return;
  const int line = std::clamp(place.line, 1, length());
  const int col =
      place.column == 0 ? effectColumnOf(place.track) : firstColumnOf(place.track) + place.column - 1;
  setCursor(line, col);
  followCursorTrack();
  revealCursor(EditorListener::Reveal::IfHidden);
}

// ---- tracks

void SongEditor::createTrack(song::TrackKind kind, song::Progress& progress) {
  {
    song::ProgressScope scope(
        progress, kind == song::TrackKind::Drum ? "adding drum track..." : "adding instrument track...", 1);
    model.addTrack(kind);
    scope.advance(1);
  }
  if (kind == song::TrackKind::Drum) currentTrack_ = 1;
  model.tracksChanged();
  setCursorColumn(effectColumnOf(trackCount()));
}

bool SongEditor::deleteLastTrack() {
  if (trackCount() <= 1) return false;
  model.setTrackCount(trackCount() - 1);
  // The cursor leaves the cell first, so that a value typed there is entered
  // (or dropped with its track) before the views follow the change.
  setCursorColumn(1);
  model.tracksChanged();
  return true;
}

void SongEditor::removeAllTracks() {
  model.setTrackCount(0);
  model.tracksChanged();
}

// ---- lines

void SongEditor::resizeLines(int lines, song::Progress& progress) {
  firstNewLine_ = (initialising || opening_) ? 2 : length() + 1;
  model.resizeLines(lines, firstNewLine_, progress);
}

// ---- notes

void SongEditor::writeNote(int t, int column, int line, song::NoteEntry note) {
  model.setNote(t, column, line, note);
}

void SongEditor::writeStop(int t, int column, int line) {
  model.setNote(t, column, line, song::NoteEntry::stop());
}

void SongEditor::clearNote(int t, int column, int line) { model.setNote(t, column, line, song::NoteEntry()); }

// ---- mute and solo

void SongEditor::setMuted(int track, bool on) {
  trackSwitches_.setMuted(track, on);
  tellSwitches();
}

void SongEditor::setSoloed(int track, bool on) {
  trackSwitches_.setSoloed(track, on);
  tellSwitches();
}

void SongEditor::tellSwitches() {
  for (EditorListener* l : listeners_) l->switchesChanged();
}

// ---- cursor and selection

std::optional<SelectedLines> SongEditor::selectedLines() const {
  if (!selects()) return std::nullopt;
  return SelectedLines{std::min(line_, selectionLine_), std::max(line_, selectionLine_)};
}

void SongEditor::setCursor(int line, int column) {
  if (cursorView_) {
    cursorView_->showCursor(line, column);
    return;
  }
  // Unshown, the cursor keeps to the song's cells as the grid would.
  auto clamp = [](int v, int count) { return std::clamp(v, count > 1 ? 1 : 0, count - 1); };
  line = clamp(line, length() + 1);
  column = clamp(column, 1 + 9 * trackCount());
  cursorShown(line, column, line, column);
}

void SongEditor::cursorShown(int line, int column, int selectionLine, int selectionColumn) {
  line_ = line;
  column_ = column;
  selectionLine_ = selectionLine;
  selectionColumn_ = selectionColumn;
}

void SongEditor::revealCursor(EditorListener::Reveal how) {
  for (EditorListener* l : listeners_) l->revealCursor(how);
}

void SongEditor::showCurrentEffectColumn(song::Progress& progress) {
  song::ProgressScope scope(progress, "showing effect...", length() + 1);
  setCursorColumn(effectColumnOf(currentTrack_));
  scope.advance(length());
}

void SongEditor::followCursorTrack() {
  currentTrack_ = trackOfColumn(column_);
  currentColumn_ = column_ % 9;
}

SongEditor::NoteName SongEditor::noteUnderCursor() const {
  song::NoteEntry e = notes.get(currentTrack_, currentColumn_, line_);
  return {std::string(song::noteName(e.noteNumber())), e.noteNumber() / 12};
}

}  // namespace qz::editor
