#include "effects/EffectEntry.h"

#include "effects/Interpolation.h"
#include "song/Numbers.h"
#include "texts/Texts.h"

namespace qz::effects {

namespace {
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kHighestValue = 127;
}  // namespace

void EffectEntry::cellEntered() {
  const ui::Grid& grid = song_.tracks;
  if (state_ != EntryState::Idle || grid.row() == 0 || grid.col() == 0 || grid.col() % 9 != 0) return;
  state_ = EntryState::OnEffectCell;
}

void EffectEntry::characterTyped(int ch) {
  if (state_ == EntryState::Idle) return;
  state_ = EntryState::Typing;
  ui::Grid& grid = song_.tracks;
  int row = grid.row(), col = grid.col();
  std::string text = grid.text(row, col);
  if (ch == kBackspace) {
    if (!text.empty()) text.pop_back();
    grid.setText(row, col, text);
  } else if (ch == kEnter) {
    commit();
  } else {
    grid.setText(row, col, text + static_cast<char>(ch));
  }
}

void EffectEntry::cellLeft() {
  if (state_ != EntryState::Idle) commit();
}

void EffectEntry::commit() {
  if (state_ == EntryState::Typing) {
    int t = song_.currentTrack();
    int lane = song_.track[static_cast<std::size_t>(t)].shownLane;
    int line = song_.tracks.row();
    if (song_.tracks.text(line, song_.tracks.col()).empty()) {
      deleteKeyValue(t, lane, line);
    } else {
      storeTypedValue(t, lane, line);
    }
    state_ = EntryState::Committing;
    refreshShownLane(song_, progress_);
    // The typed value and its interpolation are one step. A commit without
    // typing (the cursor leaving an effect cell) ends none: it may be a move
    // inside another command.
    song_.closeStep(texts::kStepEffectValue);
  }
  state_ = EntryState::Idle;
}

void EffectEntry::deleteKeyValue(int t, int lane, int line) {
  // Line 1 holds the lane's start value and stays a key value.
  if (line == 1) {
    refuse(texts::kFirstLineKeepsKey);
    return;
  }
  song_.lanes.setKey(t, lane, line, false);
  song_.model.laneChanged(t, lane, line, line);
}

void EffectEntry::storeTypedValue(int t, int lane, int line) {
  ui::Grid& grid = song_.tracks;
  double typed = song::numericValue(grid.text(line, grid.col()));
  // Checked before rounding, so that no value far beyond the range is ever
  // converted to an integer; the rounded value is checked again at the ends.
  long value = typed > -1 && typed < kHighestValue + 1 ? song::roundHalfEven(typed) : -1;
  if (value < 0 || value > kHighestValue) {
    refuse(texts::kEffectValueRange);
    return;
  }
  song_.lanes.setValue(t, lane, line, static_cast<int>(value));
  song_.lanes.setKey(t, lane, line, true);
  song_.model.laneChanged(t, lane, line, line);
  // The settings grid's start value is line 1 of the lane.
  if (line == 1) song_.model.setStartValue(t, lane, std::to_string(value));
}

void EffectEntry::refuse(const char* message) {
  toolkit_.messageBox(message, texts::kErrorTitleLowerCase, ui::MsgButtons::Ok, ui::MsgIcon::Critical);
  // The typed text goes; the cell shows the lane's value again.
  const int row = song_.tracks.row(), col = song_.tracks.col();
  song_.tracks.cellsChanged(row, row, col, col);
}

}  // namespace qz::effects
