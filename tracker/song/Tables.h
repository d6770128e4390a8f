#pragma once
// The per-track tables kept beside the grids: the note store, the effect
// lanes with their key flags, and each track's small records. Indexed like
// the song: tracks from 1 (the drum track), note columns 1 to 8, lanes 1 to
// 11, lines 1 to the length. Slot 0 of each index is never used.

#include <array>
#include <cstdint>
#include <vector>

#include "song/NoteText.h"

namespace qz::song {

constexpr int kMaxTracks = 10;
constexpr int kNoteColumns = 8;
constexpr int kLaneCount = 11;
constexpr int kDrumChannel = 9;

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

struct TrackRecord {
  int channel = 0;
  int bankLsb = 0;
  int shownLane = kVolume;
  int noteColumns = 0;  // highest note column ever written in this song
  std::array<bool, kLaneCount + 1> active{};
};

// Note store: one entry per track, note column and line.
class NoteStore {
 public:
  void resizeLines(int lines);
  int lines() const { return lines_; }
  NoteEntry get(int track, int column, int line) const { return cells_[index(track, column, line)]; }
  void set(int track, int column, int line, NoteEntry e) { cells_[index(track, column, line)] = e; }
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

// Effect lanes: a value and a key flag per track, lane and line.
class LaneStore {
 public:
  void resizeLines(int lines);
  int lines() const { return lines_; }
  int value(int track, int lane, int line) const { return slot(track, lane, line).value; }
  void setValue(int track, int lane, int line, int v) { slot(track, lane, line).value = static_cast<std::int16_t>(v); }
  bool key(int track, int lane, int line) const { return slot(track, lane, line).key; }
  void setKey(int track, int lane, int line, bool k) { slot(track, lane, line).key = k; }
  void clearTrack(int track);

 private:
  struct Slot {
    std::int16_t value = 0;
    bool key = false;
  };
  std::size_t index(int track, int lane, int line) const {
    return (static_cast<std::size_t>(track) * (kLaneCount + 1) + static_cast<std::size_t>(lane)) *
               static_cast<std::size_t>(lines_ + 1) +
           static_cast<std::size_t>(line);
  }
  Slot& slot(int t, int e, int l) { return slots_[index(t, e, l)]; }
  const Slot& slot(int t, int e, int l) const { return slots_[index(t, e, l)]; }
  int lines_ = 0;
  std::vector<Slot> slots_;
};

}  // namespace qz::song
