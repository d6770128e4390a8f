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
  const int line = song_.cursorLine(), column = song_.cursorColumn();
  if (state_ != EntryState::Idle || line == 0 || column == 0 || column % 9 != 0) return;
  state_ = EntryState::OnEffectCell;
  typedLine_ = line;
  typedColumn_ = column;
}

void EffectEntry::characterTyped(int ch) {
  if (state_ == EntryState::Idle) return;
  state_ = EntryState::Typing;
  toolkit::Grid& grid = grid_;
  std::string text = grid.text(typedLine_, typedColumn_);
  if (ch == kBackspace) {
    if (!text.empty()) text.pop_back();
    grid.setText(typedLine_, typedColumn_, text);
  } else if (ch == kEnter) {
    commit();
  } else {
    grid.setText(typedLine_, typedColumn_, text + static_cast<char>(ch));
  }
}

void EffectEntry::cellLeft() {
  if (state_ != EntryState::Idle) commit();
}

void EffectEntry::commit() {
  if (state_ == EntryState::Typing) {
    // The song may have lost the cell before the grid did (an undone
    // length or track): nothing is written outside the song.
    if (!typedCellInSong()) {
      forgetTypedText();
      state_ = EntryState::Idle;
      return;
    }
    const int t = editor::trackOfColumn(typedColumn_);
    const int lane = song_.track[static_cast<std::size_t>(t)].shownLane;
    if (grid_.text(typedLine_, typedColumn_).empty()) {
      deleteKeyValue(t, lane, typedLine_);
    } else {
      storeTypedValue(t, lane, typedLine_);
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

void EffectEntry::drop() {
  if (state_ == EntryState::Idle) return;
  if (state_ == EntryState::Typing) forgetTypedText();
  state_ = EntryState::Idle;
  // Still on an effect cell, the next key typed opens a new entry there.
  cellEntered();
}

void EffectEntry::forgetTypedText() {
  if (typedLine_ < grid_.rows() && typedColumn_ < grid_.cols()) {
    grid_.cellsChanged(typedLine_, typedLine_, typedColumn_, typedColumn_);
  }
}

bool EffectEntry::typedCellInSong() const {
  const int t = editor::trackOfColumn(typedColumn_);
  return t >= 1 && t <= song_.trackCount() && typedColumn_ == editor::effectColumnOf(t) && typedLine_ >= 1 &&
         typedLine_ <= song_.length() && typedLine_ < grid_.rows() && typedColumn_ < grid_.cols();
}

void EffectEntry::deleteKeyValue(int t, int lane, int line) {
  // Line 1 holds the lane's start value and stays a key value.
  if (line == 1) {
    refuse(texts::kFirstLineKeepsKey);
    return;
  }
  song_.model.setLaneCell(t, lane, line, song_.lanes.value(t, lane, line), false);
}

void EffectEntry::storeTypedValue(int t, int lane, int line) {
  double typed = song::numericValue(grid_.text(line, typedColumn_));
  // Checked before rounding, so that no value far beyond the range is ever
  // converted to an integer; the rounded value is checked again at the ends.
  long value = typed > -1 && typed < kHighestValue + 1 ? song::roundHalfEven(typed) : -1;
  if (value < 0 || value > kHighestValue) {
    refuse(texts::kEffectValueRange);
    return;
  }
  song_.model.setLaneCell(t, lane, line, static_cast<int>(value), true);
  // The settings grid's start value is line 1 of the lane.
  if (line == 1) song_.model.setStartValue(t, lane, std::to_string(value));
}

void EffectEntry::refuse(const char* message) {
  toolkit_.messageBox(message, texts::kErrorTitleLowerCase, toolkit::MsgButtons::Ok,
                      toolkit::MsgIcon::Critical);
  // The typed text goes; the cell shows the lane's value again.
  grid_.cellsChanged(typedLine_, typedLine_, typedColumn_, typedColumn_);
}

}  // namespace qz::effects
