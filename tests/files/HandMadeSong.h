#pragma once
// Song files written by hand, item by item, in the layouts of versions 2.0,
// 1.2 and 1.1: two tracks of four lines with a few notes, keyed lanes and a
// bookmark. `at` names the lines the tests change.

#include <map>
#include <string>
#include <vector>

namespace qz::test {

enum class Layout { V20, V12, V11 };

struct HandMadeSong {
  std::vector<std::string> lines;
  std::map<std::string, std::size_t> at;  // item name -> index in lines

  static constexpr int kTracks = 2;
  static constexpr int kLines = 4;

  // Lane value and key flag of track t, lane e, line l as written.
  static int value(int t, int e, int l) { return (t * 10 + e * 3 + l) % 128; }
  static bool key(int, int e, int l) { return l == 1 || l == 2 + e % 3; }

  explicit HandMadeSong(Layout layout, const std::string& version) {
    const bool old = layout == Layout::V11;
    add("version", version);
    add("track count", " 2 ");
    add("row count", " 5 ");
    add("record step", "2");
    add("tempo", "100");
    add("length", "4");
    add("lines per beat", "2");
    add("bookmark count", " 1 ");
    add("bookmark name", "intro");
    add("bookmark line", " 3 ");
    if (layout == Layout::V20) {
      add("bank LSB", " 5 ");
      add("", " 0 ");
    }
    const int rows = old ? 10 : 11;
    for (int t = 1; t <= kTracks; ++t) {
      for (int r = 1; r <= rows; ++r)
        add(t == 1 && r == 1 ? "first active" : "", r == 1 || r == 3 ? "yes" : "no");
      for (int r = 1; r <= rows; ++r) {
        add("", r == 1 ? (t == 1 ? "standard 1" : "GrandPno") : std::to_string(value(t, r, 1)));
      }
      for (int r = 1; r <= rows; ++r) add("", r == 3 ? "yes" : "no");
    }
    // Track 1 uses one note column, track 2 two.
    for (int t = 1; t <= kTracks; ++t) {
      add(t == 1 ? "note column count" : "", " " + std::to_string(t) + " ");
      if (old) {
        for (int i = 0; i < t * kLines; ++i) add("", "old block");
      }
    }
    const char* notes[] = {"7F2499", "",      "stop", "402699", "643C90", "",
                           "",       "93E90", "",     "stop",   "503E90", ""};
    for (int i = 0; i < 12; ++i) add(i == 0 ? "first note" : "", notes[i]);
    add("channel", " 9 ");
    add("", " 0 ");
    for (int t = 1; t <= kTracks; ++t) {
      for (int e = 1; e <= (old ? 10 : 11); ++e) {
        for (int l = 1; l <= kLines; ++l) {
          add(t == 1 && e == 1 && l == 1 ? "first lane value" : "",
              " " + std::to_string(value(t, e, l)) + " ");
          add("", key(t, e, l) ? "-1 " : " 0 ");
        }
      }
    }
    add("shown lane", " 3 ");
    add("", " 2 ");
    if (!old) {
      add("reverb type", " 4 ");
      add("chorus type", " 2 ");
      add("variation type", " 16 ");
    }
  }

  std::string bytes() const {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
  }

 private:
  void add(const std::string& name, const std::string& line) {
    if (!name.empty()) at[name] = lines.size();
    lines.push_back(line);
  }
};

}  // namespace qz::test
