#include "toolkit/Grid.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "toolkit/Keys.h"

namespace qz::toolkit {

namespace {
constexpr int kInline = 7;                 // longest text kept inside the cell
constexpr unsigned char kLongMark = 0x0F;  // length nibble of a text that lives outside
constexpr int kScrollBarSize = 17;
constexpr std::size_t kMaxPalette = 0xFFFF;

// A row or column index kept inside `count` rows or columns, off the fixed
// first one when there is another.
int clampIndex(int index, int count) { return std::clamp(index, count > 1 ? 1 : 0, count - 1); }
}  // namespace

// 12 bytes a cell: texts of up to 7 characters (every note label, line
// number, lane value and "stop") stay inline, longer ones (titles, names) go
// to a side table; colours are palette indices, since a grid uses few.
// The last text byte holds the length (low nibble) and the alignment.
struct Grid::Cell {
  char text[kInline + 1] = {};
  std::uint16_t fore = 0;
  std::uint16_t back = 0;

  unsigned char meta() const { return static_cast<unsigned char>(text[kInline]); }
  unsigned length() const { return meta() & 0x0F; }
  bool isLong() const { return length() == kLongMark; }
  Align align() const { return static_cast<Align>((meta() >> 4) & 0x03); }
  void setMeta(unsigned length, Align a) {
    text[kInline] = static_cast<char>((length & 0x0F) | (static_cast<unsigned>(a) << 4));
  }
  std::uint32_t longIndex() const {
    std::uint32_t i;
    std::memcpy(&i, text, sizeof i);
    return i;
  }
};
struct Grid::LongTexts {
  std::vector<std::string> texts;
  std::vector<std::uint32_t> free;
};
// Ordered by row, then column, so that a changed range is found at once.
struct Grid::SetCells {
  std::map<std::pair<int, int>, Cell> cells;
};

Grid::Grid(std::string name)
    : Control(std::move(name)),
      setCells_(std::make_unique<SetCells>()),
      longTexts_(std::make_unique<LongTexts>()) {
  resize(2, 2);
}

Grid::~Grid() = default;

bool Grid::fromSource(int row, int col) const {
  return source_ && row >= firstSourceRow_ && col >= 1 && setCells_->cells.count({row, col}) == 0;
}

Grid::Cell& Grid::cell(int row, int col) {
  if (source_ && col >= 1) {
    if (row < firstSourceRow_) return headerCells_[static_cast<std::size_t>(col)];
    auto found = setCells_->cells.find({row, col});
    if (found != setCells_->cells.end()) return found->second;
    // A cell set through the grid starts from what the source shows.
    Cell c;
    assignText(c, source_->cellText(row, col));
    c.setMeta(c.length(), source_->cellAlign(row, col));
    c.fore = paletteIndex(source_->cellForeColor(row, col));
    c.back = paletteIndex(source_->cellBackColor(row, col));
    return setCells_->cells.emplace(std::make_pair(row, col), c).first->second;
  }
  return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(storedCols()) +
                static_cast<std::size_t>(col)];
}
const Grid::Cell& Grid::cell(int row, int col) const {
  // Only called for cells the grid holds (never those fromSource()).
  if (source_ && col >= 1) {
    if (row < firstSourceRow_) return headerCells_[static_cast<std::size_t>(col)];
    return setCells_->cells.find({row, col})->second;
  }
  return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(storedCols()) +
                static_cast<std::size_t>(col)];
}

void Grid::setSource(const GridSource* source) {
  // Keep the fixed column; the fixed row moves to (or from) its own list.
  std::vector<Cell> header(static_cast<std::size_t>(cols_));
  for (int c = 1; c < cols_; ++c) header[static_cast<std::size_t>(c)] = cell(0, c);
  std::vector<Cell> next;
  const int cols = source ? 1 : cols_;
  next.resize(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols));
  for (int r = 0; r < rows_; ++r) next[static_cast<std::size_t>(r) * cols] = cell(r, 0);
  if (!source) {
    for (int c = 1; c < cols_; ++c) next[static_cast<std::size_t>(c)] = header[static_cast<std::size_t>(c)];
  }
  // Texts of the dropped cells stay in the long-text table until it is
  // reused; a grid takes a source once, when it is made.
  setCells_->cells.clear();
  cells_.swap(next);
  headerCells_ = source ? std::move(header) : std::vector<Cell>();
  source_ = source;
  firstSourceRow_ = source && source->showsFixedRow() ? 0 : 1;
  notify(Change::Layout);
}

void Grid::cellsChanged(int firstRow, int lastRow, int firstCol, int lastCol) {
  auto& set = setCells_->cells;
  for (auto it = set.lower_bound({firstRow, firstCol}); it != set.end() && it->first.first <= lastRow;) {
    const bool inside = it->first.second >= firstCol && it->first.second <= lastCol;
    if (inside && it->second.isLong()) longTexts_->free.push_back(it->second.longIndex());
    it = inside ? set.erase(it) : std::next(it);
  }
  if (!redraw_ || !peer()) return;
  // A few cells are repainted one by one; more, as one repaint of the view.
  constexpr long kFewCells = 64;
  const long count = static_cast<long>(lastRow - firstRow + 1) * (lastCol - firstCol + 1);
  if (count > kFewCells) {
    notify(Change::Layout);
    return;
  }
  for (int r = firstRow; r <= lastRow; ++r) {
    for (int c = firstCol; c <= lastCol; ++c) peer()->cellChanged(r, c);
  }
}

void Grid::resize(int rows, int cols) {
  rows = std::max(rows, 1);
  cols = std::max(cols, 1);
  // A new shape that moves the cursor (its cell goes away) moves it as a
  // user's move does: the leave event still sees the old cell, so an entry
  // open there is closed for that cell, and the enter event sees the cell
  // the cursor lands on.
  bool cursorLosesCell =
      !cells_.empty() && (clampIndex(row_, rows) != row_ || clampIndex(col_, cols) != col_);
  if (cursorLosesCell && onLeaveCell) onLeaveCell();
  const int rowBefore = row_, colBefore = col_, rowSelBefore = rowSel_, colSelBefore = colSel_;
  auto releaseLong = [this](const Cell& c) {
    if (c.isLong()) longTexts_->free.push_back(c.longIndex());
  };
  const int oldStored = storedCols();
  const int stored = source_ ? 1 : cols;
  if (stored == oldStored && !cells_.empty()) {
    // Rows only: row-major storage grows or shrinks at its end.
    for (std::size_t i = static_cast<std::size_t>(rows) * stored; i < cells_.size(); ++i)
      releaseLong(cells_[i]);
    cells_.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(stored));
  } else {
    std::vector<Cell> next(static_cast<std::size_t>(rows) * static_cast<std::size_t>(stored));
    for (int r = 0; r < rows_ && !cells_.empty(); ++r) {
      for (int c = 0; c < oldStored; ++c) {
        const Cell& old = cells_[static_cast<std::size_t>(r) * oldStored + c];
        if (r < rows && c < stored) {
          next[static_cast<std::size_t>(r) * stored + c] = old;
        } else {
          releaseLong(old);
        }
      }
    }
    cells_.swap(next);
  }
  if (source_) {
    for (std::size_t c = static_cast<std::size_t>(cols); c < headerCells_.size(); ++c)
      releaseLong(headerCells_[c]);
    headerCells_.resize(static_cast<std::size_t>(cols));
    auto& set = setCells_->cells;
    for (auto it = set.begin(); it != set.end();) {
      const bool outside = it->first.first >= rows || it->first.second >= cols;
      if (outside) releaseLong(it->second);
      it = outside ? set.erase(it) : std::next(it);
    }
  }
  widths_.resize(static_cast<std::size_t>(cols), defaultWidth_);
  rows_ = rows;
  cols_ = cols;
  row_ = clampRow(row_);
  col_ = clampCol(col_);
  rowSel_ = clampRow(rowSel_);
  colSel_ = clampCol(colSel_);
  topRow_ = std::clamp(topRow_, 1, std::max(1, rows_ - 1));
  leftCol_ = std::clamp(leftCol_, 1, std::max(1, cols_ - 1));
  notify(Change::Layout);
  if (row_ != rowBefore || col_ != colBefore) {
    cursorChanged();
    if (onEnterCell) onEnterCell();
    if (onRowColChange) onRowColChange();
  } else if (rowSel_ != rowSelBefore || colSel_ != colSelBefore) {
    cursorChanged();
  }
}

void Grid::setRows(int n) {
  if (n != rows_) resize(n, cols_);
}
void Grid::setCols(int n) {
  if (n != cols_) resize(rows_, n);
}
void Grid::setShape(int rows, int cols) {
  if (rows != rows_ || cols != cols_) resize(rows, cols);
}

void Grid::setColWidth(int col, int twips) {
  widths_[static_cast<std::size_t>(col)] = twips;
  notify(Change::Layout);
}

std::string_view Grid::textView(int row, int col) const {
  if (fromSource(row, col)) return source_->cellText(row, col);
  const Cell& c = cell(row, col);
  if (c.isLong()) return longTexts_->texts[c.longIndex()];
  return std::string_view(c.text, c.length());
}

std::string Grid::text(int row, int col) const { return std::string(textView(row, col)); }

void Grid::setText(int row, int col, std::string_view text) {
  if (textView(row, col) == text) return;
  assignText(cell(row, col), text);
  cellChanged(row, col);
}

void Grid::assignText(Cell& c, std::string_view text) {
  LongTexts* table = longTexts_.get();
  if (c.isLong()) table->free.push_back(c.longIndex());
  Align a = c.align();
  std::memset(c.text, 0, sizeof c.text);
  if (text.size() <= static_cast<std::size_t>(kInline)) {
    std::memcpy(c.text, text.data(), text.size());
    c.setMeta(static_cast<unsigned>(text.size()), a);
  } else {
    std::uint32_t index;
    if (!table->free.empty()) {
      index = table->free.back();
      table->free.pop_back();
      table->texts[index].assign(text);
    } else {
      index = static_cast<std::uint32_t>(table->texts.size());
      table->texts.emplace_back(text);
    }
    std::memcpy(c.text, &index, sizeof index);
    c.setMeta(kLongMark, a);
  }
}

std::uint16_t Grid::paletteIndex(Color c) {
  if (c == kDefaultColor) return 0;
  for (std::size_t i = 1; i < palette_.size(); ++i) {
    if (palette_[i] == c) return static_cast<std::uint16_t>(i);
  }
  // A grid that somehow uses more colours than the palette holds shows the
  // rest in the default colour rather than growing without bound.
  if (palette_.size() >= kMaxPalette) return 0;
  palette_.push_back(c);
  return static_cast<std::uint16_t>(palette_.size() - 1);
}

Color Grid::foreColor(int row, int col) const {
  return fromSource(row, col) ? source_->cellForeColor(row, col) : palette_[cell(row, col).fore];
}
Color Grid::backColor(int row, int col) const {
  return fromSource(row, col) ? source_->cellBackColor(row, col) : palette_[cell(row, col).back];
}
Align Grid::align(int row, int col) const {
  return fromSource(row, col) ? source_->cellAlign(row, col) : cell(row, col).align();
}

void Grid::setForeColor(int row, int col, Color c) {
  if (fromSource(row, col) && source_->cellForeColor(row, col) == c) return;
  Cell& cl = cell(row, col);
  std::uint16_t index = paletteIndex(c);
  if (cl.fore == index) return;
  cl.fore = index;
  cellChanged(row, col);
}

void Grid::setBackColor(int row, int col, Color c) {
  if (fromSource(row, col) && source_->cellBackColor(row, col) == c) return;
  Cell& cl = cell(row, col);
  std::uint16_t index = paletteIndex(c);
  if (cl.back == index) return;
  cl.back = index;
  cellChanged(row, col);
}

void Grid::setAlign(int row, int col, Align a) {
  if (fromSource(row, col) && source_->cellAlign(row, col) == a) return;
  Cell& cl = cell(row, col);
  if (cl.align() == a) return;
  cl.setMeta(cl.length(), a);
  cellChanged(row, col);
}

void Grid::cellChanged(int row, int col) {
  if (redraw_ && peer()) peer()->cellChanged(row, col);
}

int Grid::clampRow(int r) const { return clampIndex(r, rows_); }
int Grid::clampCol(int c) const { return clampIndex(c, cols_); }

void Grid::cursorChanged() {
  notify(Change::Cursor);
  if (onCursorShown) onCursorShown();
}

void Grid::setCursor(int row, int col) { moveCursor(clampRow(row), clampCol(col), false); }

void Grid::moveCursor(int row, int col, bool extendSelection) {
  bool moves = row != row_ || col != col_;
  if (moves && onLeaveCell) onLeaveCell();
  if (moves) {
    row_ = row;
    col_ = col;
  }
  if (!extendSelection) {
    rowSel_ = row_;
    colSel_ = col_;
  }
  cursorChanged();
  if (moves && onEnterCell) onEnterCell();
  if (moves && onRowColChange) onRowColChange();
}

void Grid::setTopRow(int r) {
  int maxTop = std::max(1, rows_ - 1);
  r = std::clamp(r, 1, maxTop);
  if (r == topRow_) return;
  topRow_ = r;
  notify(Change::Scroll);
  if (onScroll) onScroll();
}

void Grid::setLeftCol(int c) {
  c = std::clamp(c, 1, std::max(1, cols_ - 1));
  if (c == leftCol_) return;
  leftCol_ = c;
  notify(Change::Scroll);
  if (onScroll) onScroll();
}

void Grid::setViewport(int width, int height) {
  viewportWidth_ = width;
  viewportHeight_ = height;
}

int Grid::cellAreaWidth() const {
  return viewportWidth_ > 0 ? viewportWidth_ : bounds().width - (vScroll_ ? kScrollBarSize : 0);
}

int Grid::cellAreaHeight() const {
  return viewportHeight_ > 0 ? viewportHeight_ : bounds().height - (hScroll_ ? kScrollBarSize : 0);
}

int Grid::visibleRows() const {
  int h = cellAreaHeight() - kRowHeight;
  return std::max(1, h / kRowHeight);
}

int Grid::visibleColsFrom(int left) const {
  int width = cellAreaWidth() - colWidthPixels(0);
  int n = 0;
  for (int c = left; c < cols_; ++c) {
    width -= colWidthPixels(c);
    if (width < 0) break;
    ++n;
  }
  return std::max(1, n);
}

void Grid::setRedraw(bool on) {
  if (redraw_ == on) return;
  redraw_ = on;
  if (on) notify(Change::Redraw);
}

void Grid::setShowsHorizontalScrollBar(bool s) {
  hScroll_ = s;
  notify(Change::Layout);
}

void Grid::setShowsVerticalScrollBar(bool s) {
  vScroll_ = s;
  notify(Change::Layout);
}

void Grid::ensureVisible(int row, int col) {
  int rowsShown = visibleRows();
  if (row < topRow_) {
    setTopRow(row);
  } else if (row >= topRow_ + rowsShown) {
    setTopRow(row - rowsShown + 1);
  }
  if (col < leftCol_) {
    setLeftCol(col);
  } else {
    while (col >= leftCol_ + visibleColsFrom(leftCol_) && leftCol_ < col) setLeftCol(leftCol_ + 1);
  }
}

// ---- what the user does

void Grid::userMouseDown(int row, int col, int button) {
  pressedOnCell_ = false;
  if (!enabled()) return;
  focus();
  if (button == kLeftButton && row >= 1 && col >= 1 && row < rows_ && col < cols_) {
    moveCursor(row, col, false);
    dragging_ = true;
    pressedOnCell_ = true;
  }
  if (onMouseDown) onMouseDown(button);
}

void Grid::userDragTo(int row, int col) {
  if (!dragging_) return;
  rowSel_ = clampRow(row);
  colSel_ = clampCol(col);
  cursorChanged();
}

void Grid::userMouseUp(int button, int x, int y) {
  if (!enabled()) return;
  dragging_ = false;
  if (onMouseUp) onMouseUp(button, x, y);
}

void Grid::userClick(int row, int col, int button) {
  if (!enabled()) return;
  userMouseDown(row, col, button);
  Rect r;
  int x = 0, y = 0;
  if (cellRect(row, col, r)) {
    x = r.x + r.width / 2;
    y = r.y + r.height / 2;
  }
  userMouseUpAndClick(button, x, y);
}

void Grid::userMouseUpAndClick(int button, int x, int y) {
  if (!enabled()) return;
  // The click acts on the current cell, which is the pressed one only when
  // the press landed on a data cell: a header, a fixed cell or the blank
  // area beyond the cells makes no click.
  bool click = button == kLeftButton && pressedOnCell_;
  pressedOnCell_ = false;
  userMouseUp(button, x, y);
  if (click && onClick) onClick();
}

void Grid::userKeyDown(int key, bool shift) {
  if (!enabled()) return;
  Control::userKeyDown(key);
  if (onKeyDown) onKeyDown(key);
  int row = shift ? rowSel_ : row_;
  int col = shift ? colSel_ : col_;
  int page = visibleRows();
  switch (key) {
    case key::Up:
      --row;
      break;
    case key::Down:
      ++row;
      break;
    case key::Left:
      --col;
      break;
    case key::Right:
      ++col;
      break;
    case key::PageUp:
      row -= page;
      break;
    case key::PageDown:
      row += page;
      break;
    case key::Home:
      col = 1;
      break;
    case key::End:
      col = cols_ - 1;
      break;
    default:
      return;
  }
  row = clampRow(row);
  col = clampCol(col);
  if (shift) {
    rowSel_ = row;
    colSel_ = col;
    cursorChanged();
  } else {
    moveCursor(row, col, false);
  }
  ensureVisible(row, col);
}

void Grid::userKeyUp(int key) {
  if (enabled() && onKeyUp) onKeyUp(key);
}

void Grid::userChar(int ch) {
  if (enabled() && onKeyPress) onKeyPress(ch);
}

void Grid::userScrollTo(int top, int left) {
  setTopRow(top);
  setLeftCol(left);
}

bool Grid::userLeave() {
  bool cancel = false;
  if (onValidate) onValidate(cancel);
  return !cancel;
}

// ---- geometry

bool Grid::cellRect(int row, int col, Rect& out) const {
  if (row < 0 || col < 0 || row >= rows_ || col >= cols_) return false;
  int y;
  if (row == 0) {
    y = 0;
  } else {
    if (row < topRow_) return false;
    y = (row - topRow_ + 1) * kRowHeight;
  }
  int x;
  if (col == 0) {
    x = 0;
  } else {
    if (col < leftCol_) return false;
    x = colWidthPixels(0);
    for (int c = leftCol_; c < col; ++c) x += colWidthPixels(c);
  }
  if (cellAreaWidth() > 0 && x >= cellAreaWidth()) return false;
  if (cellAreaHeight() > 0 && y >= cellAreaHeight()) return false;
  out = {x, y, colWidthPixels(col), kRowHeight};
  return true;
}

bool Grid::hitTest(int x, int y, int& row, int& col) const {
  if (x < 0 || y < 0) return false;
  row = y < kRowHeight ? 0 : topRow_ + y / kRowHeight - 1;
  if (row >= rows_) return false;
  int edge = colWidthPixels(0);
  if (x < edge) {
    col = 0;
    return true;
  }
  for (int c = leftCol_; c < cols_; ++c) {
    edge += colWidthPixels(c);
    if (x < edge) {
      col = c;
      return true;
    }
  }
  return false;
}

}  // namespace qz::toolkit
