#pragma once
// What the song file tests share: files as bytes and lines, and the song in
// memory written out as a save would, to compare before and after.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TrackerFixture.h"
#include "files/SongWriter.h"

namespace qz::test {

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The lines of a file written with CR LF line ends; a line end missing from
// the last line, or a bare LF, shows as "<no CR LF>".
inline std::vector<std::string> crlfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back("<no CR LF>");
      break;
    }
    std::string line = bytes.substr(start, end - start);
    if (line.find('\n') != std::string::npos) line = "<no CR LF>";
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

// A file made of these lines, each ended with CR LF.
inline std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// What the setting boxes, the bookmark list and the XG selectors show.
inline std::string shownSettings(TrackerFixture& f) {
  shell::MainWindow& w = f.main();
  std::string out = "settings:" + w.settings.recordStep.box.text() + "|" + w.settings.tempo.box.text() + "|" +
                    w.settings.length.box.text() + "|" + w.settings.linesPerBeat.box.text() + "|" +
                    w.settings.durationLabel.text() + "|bookmarks:";
  for (const auto& item : w.bookmark.items()) out += item.text + "@" + std::to_string(item.data) + "|";
  out += "xg:" + std::to_string(w.reverb.selected()) + "," + std::to_string(w.chorus.selected()) + "," +
         std::to_string(w.variation.selected());
  return out;
}

// The song in memory, written as a save would write it, with what the views
// show of it: equal texts mean an equal song (grids, tables, settings,
// bookmarks, effect types), shown alike.
inline std::string songText(TrackerFixture& f) {
  std::string out;
  files::writeSong([&](std::string_view b) { return out.append(b), true; }, f.song().model, nullptr);
  out += shownSettings(f);
  const toolkit::Grid& effects = f.main().song.effects;
  out += "effects:" + std::to_string(effects.cols());
  for (int r = 1; r < effects.rows(); ++r) {
    for (int c = 1; c < effects.cols(); ++c) out += effects.text(r, c) + "|";
  }
  // What the file does not show: the grid's note cells and line numbers.
  const toolkit::Grid& g = f.grid();
  out += "cells:" + std::to_string(g.rows()) + "x" + std::to_string(g.cols());
  for (int r = 1; r < g.rows(); ++r) {
    for (int c = 0; c < g.cols(); ++c) {
      if (c % 9 != 0 || c == 0) out += g.text(r, c) + "|";
    }
  }
  return out;
}

}  // namespace qz::test
