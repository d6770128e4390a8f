#pragma once
// What the block commands do to one note and how they read the numbers the
// user types for them. Empty and "stop" entries are never rewritten: callers
// pass notes only.

#include <optional>
#include <string_view>

#include "song/NoteText.h"

namespace qz::edit {

// Lowest and highest note a transposition leaves a note on.
constexpr int kLowestTransposedNote = 16;
constexpr int kHighestNote = 127;
constexpr int kHighestVelocity = 127;
constexpr int kHighestVelocityPercent = 400;

// The note played with another velocity; note, status and channel kept.
song::NoteEntry withVelocity(song::NoteEntry note, int velocity);
// The velocity scaled by `percent` (rounded down), at most 127.
song::NoteEntry withVelocityPercent(song::NoteEntry note, int percent);
// The note moved by `shift` semitones and kept within 16 to 127.
song::NoteEntry transposed(song::NoteEntry note, int shift);
// The note played on another channel (a block pasted into another track).
song::NoteEntry onChannel(song::NoteEntry note, int channel);

// A velocity answer rounded to the nearest whole number (halves to even) when
// that lies within 0 to `highest`; nothing otherwise, also for answers far
// beyond what a 16-bit number holds.
std::optional<int> velocityAnswer(std::string_view answer, int highest);
// A transposition answer: its value rounded down, held within the 16-bit
// range (-32768 to 32767). Text without a number is a shift of 0.
int transposeAnswer(std::string_view answer);

}  // namespace qz::edit
