#pragma once
// Acting on the song grid's effect column of track 1 as a user does:
// moving onto a cell, typing, erasing, pressing Enter.

#include <string>

#include "TrackerFixture.h"

namespace qz::test {

constexpr int kBackspace = 8;
constexpr int kEnter = 13;

class EffectColumn {
 public:
  explicit EffectColumn(TrackerFixture& f, int track = 1) : f_(f), col_(9 * track) {}

  toolkit::Grid& grid() { return f_.grid(); }
  // From a note column, so the cell is entered even if the cursor was on it.
  void enter(int line) {
    grid().userClick(line, col_ - 8);
    grid().userClick(line, col_);
  }
  void type(const std::string& s) {
    for (char c : s) grid().userChar(static_cast<unsigned char>(c));
  }
  void erase() {
    std::size_t n = grid().text(grid().row(), col_).size();
    for (std::size_t i = 0; i < n; ++i) grid().userChar(kBackspace);
  }
  // Enters the cell, replaces its text and presses Enter.
  void set(int line, const std::string& text) {
    enter(line);
    erase();
    type(text);
    grid().userChar(kEnter);
  }
  // Enters the cell, erases it and presses Enter: the key value is deleted.
  void clear(int line) {
    enter(line);
    erase();
    grid().userChar(kEnter);
  }
  std::string text(int line) { return grid().text(line, col_); }
  toolkit::Color color(int line) { return grid().foreColor(line, col_); }

 private:
  TrackerFixture& f_;
  int col_;
};

}  // namespace qz::test
