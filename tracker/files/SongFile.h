#pragma once
// A song file: the song as lines of text, one item a line, each line ending
// in CR LF. A number item is written as a blank (or a minus sign), the
// decimal digits and a trailing blank (" 4 ", "-1 "); a text item as the text
// itself. The current layout has the version line "2.0"; files of versions
// 1.1 up to 2.0 are read, the older layouts with their fill-ins.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "song/Tables.h"

namespace qz::files {

constexpr const char* kCurrentVersion = "2.0";
constexpr double kNewestReadable = 2.0;
constexpr double kOldestReadable = 1.1;
// From this version on the bank LSBs are stored; before 1.2 the layout lacks
// the Pitch lane and the XG effect types as well.
constexpr double kFirstWithBankLsbs = 2.0;
constexpr double kFirstWithPitch = 1.2;

// Bounds that keep a damaged or hostile file from taking the program's
// memory or time. The largest song (10 tracks of 10000 lines, every note
// column used) takes about 20 MB; a text item is a name typed into a
// one-line field, which holds at most 32767 characters.
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;
constexpr std::size_t kMaxLineBytes = std::size_t{64} << 10;
// Adding bookmarks stops here, so every song saved can be read back.
constexpr int kMaxBookmarks = 65536;

// Effect settings grid rows per track column: the eleven lanes.
constexpr int kEffectRows = song::kLaneCount;

struct Bookmark {
  std::string name;
  int line = 1;
};

// What a song file holds besides the song document's grids and tables: the
// setting boxes' texts as typed, the bookmark list and the XG effect types.
struct SongSettings {
  std::string step;
  std::string bpm;
  std::string length;
  std::string linesPerBeat;
  std::vector<Bookmark> bookmarks;
  std::array<int, 3> xgTypes{};  // selected positions of reverb, chorus, variation
};

// A song as read from a file, complete and checked, before it replaces the
// song in memory.
struct SongFile {
  double version = kNewestReadable;
  int trackCount = 1;
  int rows = 3;  // song grid rows: the length + 1
  SongSettings settings;
  // Channel, bank LSB, shown lane, note column count and active flags.
  std::array<song::TrackRecord, song::kMaxTracks + 1> track{};
  // Effect settings grid texts, column by column (1 to 3T), rows 1 to 11.
  std::vector<std::string> effectTexts;
  song::NoteStore notes;
  song::LaneStore lanes;

  int lines() const { return rows - 1; }
  const std::string& effectText(int col, int row) const {
    return effectTexts[static_cast<std::size_t>((col - 1) * kEffectRows + row - 1)];
  }
};

}  // namespace qz::files
