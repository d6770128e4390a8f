#include "edit/NoteRewrite.h"

#include <algorithm>
#include <cmath>

#include "song/Numbers.h"

namespace qz::edit {

namespace {
constexpr int kShortestShift = -32768;
constexpr int kLongestShift = 32767;
}  // namespace

song::NoteEntry withVelocity(song::NoteEntry note, int velocity) {
  return song::NoteEntry::note(note.status(), note.noteNumber(), velocity);
}

song::NoteEntry withVelocityPercent(song::NoteEntry note, int percent) {
  // 127 x 400 fits an int with room to spare.
  int scaled = note.velocity() * percent / 100;
  return withVelocity(note, std::min(scaled, kHighestVelocity));
}

song::NoteEntry transposed(song::NoteEntry note, int shift) {
  int moved = std::clamp(note.noteNumber() + shift, kLowestTransposedNote, kHighestNote);
  return song::NoteEntry::note(note.status(), moved, note.velocity());
}

song::NoteEntry onChannel(song::NoteEntry note, int channel) {
  return song::NoteEntry::note((note.status() & 0xF0) | (channel & 0x0F), note.noteNumber(), note.velocity());
}

std::optional<int> velocityAnswer(std::string_view answer, int highest) {
  double value = song::numericValue(answer);
  // Checked before rounding, so that no huge value is ever converted.
  if (!(value > -1 && value < highest + 1)) return std::nullopt;
  long rounded = song::roundHalfEven(value);
  if (rounded < 0 || rounded > highest) return std::nullopt;
  return static_cast<int>(rounded);
}

int transposeAnswer(std::string_view answer) {
  double value = std::floor(song::numericValue(answer));
  if (value < kShortestShift) return kShortestShift;
  if (value > kLongestShift) return kLongestShift;
  return static_cast<int>(value);
}

}  // namespace qz::edit
