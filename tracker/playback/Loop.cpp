#include "playback/Loop.h"

#include <algorithm>

namespace qz::playback {

int LoopPassage::lastIn(int songLength) const { return std::min(last.value_or(songLength), songLength); }

std::optional<LoopPassage> LineWalk::passage() const {
  if (!looping_) return std::nullopt;
  // A single cell is the cursor, not a selection.
  const std::optional<editor::SelectedLines> lines = song_ ? song_->selectedLines() : std::nullopt;
  if (!lines) return LoopPassage{};
  return LoopPassage{lines->first, lines->last};
}

std::optional<LineWalk::Next> LineWalk::after(int line, int songLength) {
  // A line moved past the passage (a shorter song, a click elsewhere) plays
  // on to the song's end, where the loop is asked again.
  const int wrapLine = inEffect_ ? inEffect_->lastIn(songLength) : songLength;
  if (line != wrapLine && line < songLength) return Next{line + 1, false};
  inEffect_ = passage();
  if (inEffect_) return Next{std::clamp(inEffect_->first, 1, std::max(1, songLength)), true};
  if (line < songLength) return Next{line + 1, false};
  return std::nullopt;
}

}  // namespace qz::playback
