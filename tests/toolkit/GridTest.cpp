#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/Grid.h"
#include "toolkit/Keys.h"

namespace qz::toolkit {
namespace {

// A grid whose events are written down in order.
struct EventLog {
  std::vector<std::string> events;
  void attach(Grid& g) {
    g.onLeaveCell = [this, &g] { events.push_back("leave " + cell(g)); };
    g.onEnterCell = [this, &g] { events.push_back("enter " + cell(g)); };
    g.onRowColChange = [this, &g] { events.push_back("rowcol " + cell(g)); };
    g.onScroll = [this, &g] { events.push_back("scroll " + std::to_string(g.topRow())); };
    g.onKeyDown = [this](int k) { events.push_back("keydown " + std::to_string(k)); };
    g.onClick = [this] { events.push_back("click"); };
    g.onMouseUp = [this](int b, int, int) { events.push_back("mouseup " + std::to_string(b)); };
  }
  static std::string cell(Grid& g) { return std::to_string(g.row()) + "," + std::to_string(g.col()); }
};

// Cells that live elsewhere: "r,c" in a colour made from the row.
struct CoordinateSource : GridSource {
  std::string_view cellText(int row, int col) const override {
    text = std::to_string(row) + "," + std::to_string(col);
    return text;
  }
  Color cellForeColor(int row, int) const override { return rgb(row, 0, 0); }
  Color cellBackColor(int, int col) const override { return rgb(0, col, 0); }
  mutable std::string text;
};

TEST(Grid, WithASourceTheFixedCellsStayAndTheOthersComeFromIt) {
  CoordinateSource source;
  Grid g("g");
  g.setShape(4, 3);
  g.setText(0, 2, "title");
  g.setText(3, 0, "line");
  g.setText(1, 1, "dropped");
  g.setSource(&source);
  g.setShape(6, 4);  // fixed cells survive a new shape

  EXPECT_EQ(g.text(0, 2), "title");
  EXPECT_EQ(g.text(3, 0), "line");
  EXPECT_EQ(g.text(1, 1), "1,1");
  EXPECT_EQ(g.text(5, 3), "5,3");
  EXPECT_EQ(g.foreColor(5, 3), rgb(5, 0, 0));
  EXPECT_EQ(g.backColor(5, 3), rgb(0, 3, 0));
}

TEST(Grid, ACellSetOverASourceShowsUntilItsRangeChanges) {
  CoordinateSource source;
  Grid g("g");
  g.setShape(10, 10);
  g.setSource(&source);
  g.setText(2, 2, "typed");
  g.setForeColor(3, 3, rgb(1, 2, 3));
  g.setText(4, 4, "a text longer than a cell holds");

  EXPECT_EQ(g.text(2, 2), "typed");
  EXPECT_EQ(g.backColor(2, 2), rgb(0, 2, 0));  // the rest of the cell as the source shows it
  EXPECT_EQ(g.text(3, 3), "3,3");
  EXPECT_EQ(g.foreColor(3, 3), rgb(1, 2, 3));
  EXPECT_EQ(g.text(4, 4), "a text longer than a cell holds");

  g.cellsChanged(2, 3, 3, 9);  // covers (3,3) only
  EXPECT_EQ(g.text(2, 2), "typed");
  EXPECT_EQ(g.foreColor(3, 3), rgb(3, 0, 0));
  g.cellsChanged(1, 9, 1, 9);
  EXPECT_EQ(g.text(2, 2), "2,2");
  EXPECT_EQ(g.text(4, 4), "4,4");

  g.setText(8, 8, "gone");
  g.setRows(5);  // a shorter grid drops what was set beyond it
  g.setRows(10);
  EXPECT_EQ(g.text(8, 8), "8,8");
}

// A title strip: its one row is the fixed row, centred, and comes from the
// source too; the fixed column stays the grid's.
struct TitleStripSource : CoordinateSource {
  Align cellAlign(int, int) const override { return Align::Center; }
  bool showsFixedRow() const override { return true; }
};

TEST(Grid, ASourceMayShowTheFixedRowAndAlignItsCells) {
  TitleStripSource source;
  Grid g("g");
  g.setShape(1, 3);
  g.setText(0, 0, "Track");
  g.setSource(&source);
  g.setCols(5);

  EXPECT_EQ(g.text(0, 0), "Track");
  EXPECT_EQ(g.align(0, 0), Align::Left);
  EXPECT_EQ(g.text(0, 4), "0,4");
  EXPECT_EQ(g.backColor(0, 4), rgb(0, 4, 0));
  EXPECT_EQ(g.align(0, 4), Align::Center);
  // A cell set over the source keeps the source's alignment until its range
  // changes.
  g.setText(0, 2, "typed");
  EXPECT_EQ(g.align(0, 2), Align::Center);
  g.cellsChanged(0, 0, 1, 4);
  EXPECT_EQ(g.text(0, 2), "0,2");
}

TEST(Grid, SettingTheCursorRaisesLeaveEnterRowColInOrder) {
  Grid g("g");
  g.setShape(10, 10);
  EventLog log;
  log.attach(g);
  g.setCursor(3, 4);
  EXPECT_EQ(log.events, (std::vector<std::string>{"leave 1,1", "enter 3,4", "rowcol 3,4"}));
  log.events.clear();
  g.setCursor(3, 4);  // no move, no events
  EXPECT_TRUE(log.events.empty());
  g.setCursor(50, 0);  // clamped into the scrolling cells
  EXPECT_EQ(g.row(), 9);
  EXPECT_EQ(g.col(), 1);
}

// A resize that takes away the current cell moves the cursor like any other
// move: leave while the old cell still exists, then enter the new one.
TEST(Grid, AResizeThatTakesTheCursorsCellRaisesLeaveThenEnter) {
  Grid g("g");
  g.setShape(10, 19);
  g.setCursor(5, 18);
  EventLog log;
  log.attach(g);
  std::vector<int> colsAtLeave;
  g.onLeaveCell = [&] {
    log.events.push_back("leave " + EventLog::cell(g));
    colsAtLeave.push_back(g.cols());
  };
  g.setCols(10);
  EXPECT_EQ(log.events, (std::vector<std::string>{"leave 5,18", "enter 5,9", "rowcol 5,9"}));
  EXPECT_EQ(colsAtLeave, std::vector<int>{19});
  log.events.clear();
  g.setRows(4);
  EXPECT_EQ(log.events, (std::vector<std::string>{"leave 5,9", "enter 3,9", "rowcol 3,9"}));
  log.events.clear();
  g.setShape(20, 30);  // the cursor's cell stays: nothing is raised
  g.setShape(4, 10);
  EXPECT_TRUE(log.events.empty());
}

TEST(Grid, KeyboardMovesFollowTheKeyDownEventAndScroll) {
  Grid g("g");
  g.setShape(100, 5);
  g.setBounds({0, 0, 400, 16 * 11 + 17});
  EventLog log;
  log.attach(g);
  ASSERT_EQ(g.visibleRows(), 10);
  g.userKeyDown(key::Down);
  EXPECT_EQ(log.events, (std::vector<std::string>{"keydown 40", "leave 1,1", "enter 2,1", "rowcol 2,1"}));
  for (int i = 0; i < 9; ++i) g.userKeyDown(key::Down);
  EXPECT_EQ(g.row(), 11);
  EXPECT_EQ(g.topRow(), 2);
  g.userKeyDown(key::PageDown);
  EXPECT_EQ(g.row(), 21);
  g.userKeyDown(key::Up, /*shift=*/true);  // extends the selection only
  EXPECT_EQ(g.row(), 21);
  EXPECT_EQ(g.rowSel(), 20);
  g.userKeyDown(key::Home);
  EXPECT_EQ(g.col(), 1);
  EXPECT_EQ(g.rowSel(), 21);
}

TEST(Grid, MouseSelectsAndReportsTheButton) {
  Grid g("g");
  g.setShape(20, 10);
  EventLog log;
  log.attach(g);
  g.userMouseDown(2, 3);
  g.userDragTo(5, 6);
  g.userMouseUp(Grid::kLeftButton, 0, 0);
  EXPECT_EQ(g.row(), 2);
  EXPECT_EQ(g.col(), 3);
  EXPECT_EQ(g.rowSel(), 5);
  EXPECT_EQ(g.colSel(), 6);
  log.events.clear();
  g.userClick(7, 7, Grid::kRightButton);  // the right button does not move the cursor
  EXPECT_EQ(log.events, (std::vector<std::string>{"mouseup 2"}));
  EXPECT_EQ(g.row(), 2);
  g.userClick(0, 4);  // a header cell cannot become current
  EXPECT_EQ(g.row(), 2);
}

// The click belongs to the cell the press landed on; a press on a fixed
// cell or outside the cells makes no click.
TEST(Grid, OnlyAPressOnADataCellMakesAClick) {
  Grid g("g");
  g.setShape(12, 7);
  EventLog log;
  log.attach(g);
  g.userClick(3, 2);
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"leave 1,1", "enter 3,2", "rowcol 3,2", "mouseup 1", "click"}));
  for (auto [r, c] : {std::pair{0, 2}, std::pair{3, 0}, std::pair{0, 0}, std::pair{3, 7}, std::pair{12, 2}}) {
    log.events.clear();
    g.userClick(r, c);
    EXPECT_EQ(log.events, std::vector<std::string>{"mouseup 1"}) << r << "," << c;
  }
  log.events.clear();
  g.userMouseDown(-1, -1);  // as the screen reports a press outside the cells
  g.userMouseUpAndClick(Grid::kLeftButton, 500, 10);
  EXPECT_EQ(log.events, std::vector<std::string>{"mouseup 1"});
  log.events.clear();
  g.userMouseDown(4, 4);  // pressed on a cell, released elsewhere: still its click
  g.userDragTo(6, 6);
  g.userMouseUpAndClick(Grid::kLeftButton, 500, 10);
  EXPECT_EQ(log.events.back(), "click");
}

TEST(Grid, CellsKeepTextsColoursAndAlignmentAcrossResizes) {
  Grid g("g");
  g.setShape(5, 3);
  g.setText(1, 1, "C#4");
  g.setText(2, 2, "INTRUMENT TRACK  10");  // longer than a cell holds inline
  g.setForeColor(1, 1, rgb(1, 2, 3));
  g.setBackColor(2, 2, rgb(4, 5, 6));
  g.setAlign(2, 2, Align::Center);
  g.setCols(12);  // a new track block
  g.setRows(10001);
  EXPECT_EQ(g.text(1, 1), "C#4");
  EXPECT_EQ(g.text(2, 2), "INTRUMENT TRACK  10");
  EXPECT_EQ(g.foreColor(1, 1), rgb(1, 2, 3));
  EXPECT_EQ(g.backColor(2, 2), rgb(4, 5, 6));
  EXPECT_EQ(g.align(2, 2), Align::Center);
  EXPECT_EQ(g.text(10000, 11), "");
  g.setCols(2);
  EXPECT_EQ(g.text(1, 1), "C#4");
  g.setCols(3);
  EXPECT_EQ(g.text(2, 2), "") << "dropped cells come back empty";
  // Long texts are replaced and reused without mixing up.
  g.setText(3, 1, "a text of more than eleven");
  g.setText(3, 1, "short");
  g.setText(4, 1, "another long text here");
  EXPECT_EQ(g.text(3, 1), "short");
  EXPECT_EQ(g.text(4, 1), "another long text here");
}

TEST(Grid, HitTestAndCellRectAgree) {
  Grid g("g");
  g.setShape(50, 20);
  g.setBounds({0, 0, 600, 300});
  g.setColWidth(0, 900);
  for (int c = 1; c < 20; ++c) g.setColWidth(c, 400);
  g.setTopRow(5);
  g.setLeftCol(3);
  for (auto [r, c] : {std::pair{0, 0}, std::pair{5, 3}, std::pair{7, 5}, std::pair{0, 6}}) {
    Rect rect;
    ASSERT_TRUE(g.cellRect(r, c, rect)) << r << "," << c;
    int hr, hc;
    ASSERT_TRUE(g.hitTest(rect.x + 1, rect.y + 1, hr, hc));
    EXPECT_EQ(hr, r);
    EXPECT_EQ(hc, c);
  }
  Rect hidden;
  EXPECT_FALSE(g.cellRect(4, 3, hidden)) << "scrolled out above";
  EXPECT_FALSE(g.cellRect(5, 2, hidden)) << "scrolled out left";
}

}  // namespace
}  // namespace qz::toolkit
