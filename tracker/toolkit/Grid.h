#pragma once
// The grid control: rows and columns of cells with text, text colour,
// background colour and alignment; one fixed (non-scrolling) first row and
// first column; a current cell with a selection corner; a first visible row
// and column; a redraw switch.
//
// A grid either holds its cells (12 bytes each: short texts inline, colours
// as indices into the grid's palette) or shows cells that live elsewhere: with
// a source, the grid keeps only its fixed row and column and asks the source
// for every other cell it shows, so that a song of a million cells is stored
// once, in the song. The screen peer paints only the visible cells.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Control.h"

namespace qz::toolkit {

enum class Align : std::uint8_t { Left, Center, Right };

// Where a grid's scrolling cells (row and column 1 on) come from when the grid
// does not hold them.
class GridSource {
 public:
  // The text stays valid until the source is asked again.
  virtual std::string_view cellText(int row, int col) const = 0;
  virtual Color cellForeColor(int row, int col) const = 0;
  virtual Color cellBackColor(int row, int col) const = 0;
  virtual Align cellAlign(int, int) const { return Align::Left; }
  // Whether the source also shows the fixed row from column 1 on: a strip
  // whose only row is its fixed row has nothing else to show.
  virtual bool showsFixedRow() const { return false; }

 protected:
  ~GridSource() = default;
};

class Grid : public Control {
 public:
  // Pixel geometry the model and the screen agree on, so keyboard moves can
  // keep the cursor in view without asking the platform.
  static constexpr int kRowHeight = 16;
  static constexpr int kTwipsPerPixel = 15;

  explicit Grid(std::string name);
  ~Grid() override;

  // ---- shape
  // A new shape that takes away the current cell moves the cursor into the
  // cells that remain, raising the events of setCursor(): leave before the
  // cells change, enter and row-or-column-changed after.
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  void setRows(int n);
  void setCols(int n);
  void setShape(int rows, int cols);
  // Column width in twips (1440 per inch, 15 per pixel).
  int colWidth(int col) const { return widths_[static_cast<std::size_t>(col)]; }
  void setColWidth(int col, int twips);
  int colWidthPixels(int col) const { return colWidth(col) / kTwipsPerPixel; }
  int defaultColWidth() const { return defaultWidth_; }
  void setDefaultColWidth(int twips) { defaultWidth_ = twips; }

  // ---- cells
  // From now on the scrolling cells come from `source` (which outlives the
  // grid); what they held is dropped. A cell set through the grid while it
  // has a source (a value being typed) shows what was set until
  // cellsChanged() covers it.
  void setSource(const GridSource* source);
  // The source's cells in rows first..last, columns first..last changed:
  // what was set on them through the grid is dropped and they are repainted.
  void cellsChanged(int firstRow, int lastRow, int firstCol, int lastCol);

  std::string text(int row, int col) const;
  std::string_view textView(int row, int col) const;
  void setText(int row, int col, std::string_view text);
  Color foreColor(int row, int col) const;
  void setForeColor(int row, int col, Color c);
  Color backColor(int row, int col) const;
  void setBackColor(int row, int col, Color c);
  Align align(int row, int col) const;
  void setAlign(int row, int col, Align a);

  // ---- current cell, selection, scrolling
  int row() const { return row_; }
  int col() const { return col_; }
  // Moves the current cell, raising cell-leave, cell-enter and
  // row-or-column-changed in that order, as a user's move does. The selection
  // collapses onto the new cell.
  void setCursor(int row, int col);
  void setRow(int row) { setCursor(row, col_); }
  void setCol(int col) { setCursor(row_, col); }
  int rowSel() const { return rowSel_; }
  int colSel() const { return colSel_; }
  // First visible scrolling row and column (at least 1).
  int topRow() const { return topRow_; }
  int leftCol() const { return leftCol_; }
  void setTopRow(int r);
  void setLeftCol(int c);
  // The area the cells are drawn in, in pixels (inside the border, without
  // the scroll bars), as the screen measures it. Until set, the bounds less
  // the scroll bars are taken.
  void setViewport(int width, int height);
  // How many scrolling rows fit in the control's height (at least 1).
  int visibleRows() const;
  // The first visible column c such that columns c.. fill the width.
  int visibleColsFrom(int leftCol) const;

  bool redraw() const { return redraw_; }
  // While off, changes are not painted; turning it on repaints once.
  void setRedraw(bool on);

  Color defaultBackColor() const { return defaultBack_; }
  void setDefaultBackColor(Color c) { defaultBack_ = c; }
  bool showsHorizontalScrollBar() const { return hScroll_; }
  void setShowsHorizontalScrollBar(bool s);
  bool showsVerticalScrollBar() const { return vScroll_; }
  void setShowsVerticalScrollBar(bool s);

  // ---- events
  std::function<void()> onClick;
  std::function<void()> onEnterCell;
  std::function<void()> onLeaveCell;
  std::function<void()> onRowColChange;
  // The cursor or the selection corner moved, whatever moved it: raised
  // before the cell-enter event of a move.
  std::function<void()> onCursorShown;
  std::function<void()> onScroll;
  std::function<void(int key)> onKeyDown;
  std::function<void(int key)> onKeyUp;
  std::function<void(int ch)> onKeyPress;
  // A press anywhere on the grid, after the cursor moved to the pressed cell.
  std::function<void(int button)> onMouseDown;
  std::function<void(int button, int x, int y)> onMouseUp;
  std::function<void(bool& cancel)> onValidate;

  // ---- what the user does
  static constexpr int kLeftButton = 1;
  static constexpr int kRightButton = 2;
  // Mouse pressed on a cell: the cursor moves there (fixed cells are not
  // selectable); released, then click, but only after a press on a data cell.
  void userClick(int row, int col, int button = kLeftButton);
  void userMouseDown(int row, int col, int button = kLeftButton);
  // Mouse moved with the button held: the selection corner follows.
  void userDragTo(int row, int col);
  void userMouseUp(int button, int x, int y);
  // The release that ends a press begun with userMouseDown: mouse up, then
  // click when the left button was pressed on a data cell.
  void userMouseUpAndClick(int button, int x, int y);
  // Key down: the form's key preview, the event, then the grid's own
  // keyboard moves (arrows, page keys, Home, End; Shift extends the
  // selection).
  void userKeyDown(int key, bool shift = false);
  void userKeyUp(int key);
  void userChar(int ch);
  // Scroll bars or wheel moved the view; raises the scroll event.
  void userScrollTo(int topRow, int leftCol);
  bool userLeave() override;
  // A grid that handles typed characters takes Enter as one of them (the
  // song grid commits a typed effect value on it).
  bool ownsEnter() const override { return static_cast<bool>(onKeyPress); }

  // Where a cell is drawn, in pixels from the control's top-left corner, for
  // the current scroll position; returns false when it is not visible.
  bool cellRect(int row, int col, Rect& out) const;
  // Which cell a point falls in; returns false outside the cells.
  bool hitTest(int x, int y, int& row, int& col) const;

 private:
  struct Cell;
  struct LongTexts;
  struct SetCells;
  bool fromSource(int row, int col) const;
  int storedCols() const { return source_ ? 1 : cols_; }
  void assignText(Cell& c, std::string_view text);
  std::uint16_t paletteIndex(Color c);
  Cell& cell(int row, int col);
  const Cell& cell(int row, int col) const;
  void cellChanged(int row, int col);
  void resize(int rows, int cols);
  void moveCursor(int row, int col, bool extendSelection);
  void cursorChanged();
  void ensureVisible(int row, int col);
  int clampRow(int r) const;
  int clampCol(int c) const;
  int cellAreaWidth() const;
  int cellAreaHeight() const;

  int rows_ = 2, cols_ = 2;
  std::vector<Cell> cells_;  // row-major, storedCols() per row
  const GridSource* source_ = nullptr;
  int firstSourceRow_ = 1;                     // 0 when the source shows the fixed row
  std::vector<Cell> headerCells_;              // with a source not showing it: row 0
  std::unique_ptr<SetCells> setCells_;         // with a source: cells set through the grid
  std::unique_ptr<LongTexts> longTexts_;       // texts too long to sit in a cell
  std::vector<Color> palette_{kDefaultColor};  // index 0: the default colour
  std::vector<int> widths_;
  int defaultWidth_ = 960;
  int row_ = 1, col_ = 1, rowSel_ = 1, colSel_ = 1;
  int topRow_ = 1, leftCol_ = 1;
  bool redraw_ = true;
  bool hScroll_ = true, vScroll_ = true;
  bool dragging_ = false;
  bool pressedOnCell_ = false;  // the last left press landed on a data cell
  int viewportWidth_ = 0, viewportHeight_ = 0;
  Color defaultBack_ = rgb(255, 255, 255);
};

}  // namespace qz::toolkit
