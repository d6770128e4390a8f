#pragma once
// The per-track tables kept beside the grids: the note store, the effect
// lanes with their key flags, and each track's small records. Indexed like
// the song: tracks from 1 (the drum track), note columns 1 to 8, lanes 1 to
// 11, lines 1 to the length. Slot 0 of each index is never used.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "song/NoteText.h"

namespace qz::song {

constexpr int kMaxTracks = 10;
constexpr int kNoteColumns = 8;
constexpr int kLaneCount = 11;
// Song lengths in lines.
constexpr int kShortestLength = 2;
constexpr int kDefaultLength = 64;
constexpr int kMaxLength = 10000;
// Tempo in beats per minute, and lines per beat, as their fields take them.
constexpr int kSlowestTempo = 30;
constexpr int kFastestTempo = 300;
constexpr int kMostLinesPerBeat = 8;

enum Lane : int {
  kInstrument = 1,
  kVolume,
  kPan,
  kModulation,
  kBrightness,
  kReverb,
  kChorus,
  kVariation,
  kAttack,
  kRelease,
  kPitch,
};

enum class TrackKind { Drum, Instrument };

struct TrackRecord {
  TrackKind kind = TrackKind::Instrument;
  int channel = 0;
  int bankLsb = 0;
  int shownLane = kVolume;
  int noteColumns = 0;  // highest note column ever written in this song
  // The lane settings, per lane: played or not, the start value as typed
  // (lane 1 holds the voice's name; the song file keeps the text), and the
  // Show choice as the effect settings grid marks it.
  std::array<bool, kLaneCount + 1> active{};
  std::array<std::string, kLaneCount + 1> startValue{};
  std::array<bool, kLaneCount + 1> show{};
};

// Note store: one entry per track, note column and line.
class NoteStore {
 public:
  void resizeLines(int lines);
  int lines() const { return lines_; }
  NoteEntry get(int track, int column, int line) const { return cells_[index(track, column, line)]; }
  void set(int track, int column, int line, NoteEntry e) { cells_[index(track, column, line)] = e; }
  // Lines first..last of one column.
  void fill(int track, int column, int firstLine, int lastLine, NoteEntry e) {
    if (firstLine > lastLine) return;
    std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(index(track, column, firstLine)),
              cells_.begin() + static_cast<std::ptrdiff_t>(index(track, column, lastLine)) + 1, e);
  }
  void clearTrack(int track);

 private:
  std::size_t index(int track, int column, int line) const {
    return (static_cast<std::size_t>(track) * (kNoteColumns + 1) + static_cast<std::size_t>(column)) *
               static_cast<std::size_t>(lines_ + 1) +
           static_cast<std::size_t>(line);
  }
  int lines_ = 0;
  std::vector<NoteEntry> cells_;  // [track][column][line], lines_ + 1 per column
};

// Effect lanes: a value and a key flag per track, lane and line. Values and
// flags are kept apart so that a flag takes one bit, not a padded byte.
class LaneStore {
 public:
  void resizeLines(int lines);
  int lines() const { return lines_; }
  int value(int track, int lane, int line) const { return values_[index(track, lane, line)]; }
  void setValue(int track, int lane, int line, int v) {
    values_[index(track, lane, line)] = static_cast<std::int16_t>(v);
  }
  bool key(int track, int lane, int line) const { return keys_[index(track, lane, line)]; }
  void setKey(int track, int lane, int line, bool k) { keys_[index(track, lane, line)] = k; }
  // Lines first..last of one lane.
  void fillValues(int track, int lane, int firstLine, int lastLine, int v) {
    if (firstLine > lastLine) return;
    std::fill(values_.begin() + static_cast<std::ptrdiff_t>(index(track, lane, firstLine)),
              values_.begin() + static_cast<std::ptrdiff_t>(index(track, lane, lastLine)) + 1,
              static_cast<std::int16_t>(v));
  }
  void fillKeys(int track, int lane, int firstLine, int lastLine, bool k) {
    if (firstLine > lastLine) return;
    std::fill(keys_.begin() + static_cast<std::ptrdiff_t>(index(track, lane, firstLine)),
              keys_.begin() + static_cast<std::ptrdiff_t>(index(track, lane, lastLine)) + 1, k);
  }
  void clearTrack(int track);

  // The lines of one lane of one track, for a loop over many of them: the
  // row's place is found once, not for every line.
  class Row {
   public:
    int value(int line) const { return values_[static_cast<std::size_t>(line)]; }
    bool key(int line) const { return keys_[static_cast<std::ptrdiff_t>(line)]; }

   private:
    friend class LaneStore;
    Row(const std::int16_t* values, std::vector<bool>::const_iterator keys) : values_(values), keys_(keys) {}
    const std::int16_t* values_;
    std::vector<bool>::const_iterator keys_;
  };
  Row row(int track, int lane) const {
    const std::size_t first = index(track, lane, 0);
    return Row(values_.data() + first, keys_.begin() + static_cast<std::ptrdiff_t>(first));
  }

 private:
  std::size_t index(int track, int lane, int line) const {
    return (static_cast<std::size_t>(track) * (kLaneCount + 1) + static_cast<std::size_t>(lane)) *
               static_cast<std::size_t>(lines_ + 1) +
           static_cast<std::size_t>(line);
  }
  int lines_ = 0;
  std::vector<std::int16_t> values_;  // [track][lane][line], lines_ + 1 per lane
  std::vector<bool> keys_;            // same shape
};

}  // namespace qz::song
