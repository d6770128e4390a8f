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

#include "song/Model.h"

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

// Effect settings rows per track in the file: the eleven lanes.
constexpr int kEffectRows = song::kLaneCount;

// A song as read from a file, complete and checked, before it replaces the
// song in memory.
struct SongFile {
  double version = kNewestReadable;
  song::SongModel song;
};

}  // namespace qz::files
