#include "toolkit/win32/GridPeer.h"

#include <algorithm>

#include "toolkit/win32/FormWindow.h"

namespace qz::toolkit::win32 {

namespace {

constexpr int kRowHeight = Grid::kRowHeight;
constexpr int kTextPadding = 3;
constexpr UINT_PTR kAutoScrollTimer = 1;
constexpr UINT kAutoScrollMs = 60;
const COLORREF kGridLineColor = RGB(192, 192, 192);

// The cast to short keeps the sign: during a captured drag the mouse may be left of or above the
// client area, and a low word of 0xFFFB must read as -5, not 65531.
int xOf(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
int yOf(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }

}  // namespace

GridPeer::GridPeer(FormWindow& form, Grid& grid) : Peer(form, grid) {}

// No background brush is set, because WM_ERASEBKGND is answered without erasing and paint() fills
// the area itself.
void GridPeer::registerClass(HINSTANCE instance) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = peerWindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kGridClass;
  RegisterClassA(&wc);
}

// The scroll bar styles hold only for the moment of creation; showBar adds or removes the bars
// later.
Peer::WindowKind GridPeer::windowKind() const {
  DWORD style = WS_TABSTOP;
  if (grid()->showsHorizontalScrollBar()) style |= WS_HSCROLL;
  if (grid()->showsVerticalScrollBar()) style |= WS_VSCROLL;
  return {kGridClass, style, WS_EX_CLIENTEDGE, "", 0};
}

// Seeds the remembered selection, so the first cursor move invalidates the range really on screen
// and not cell 0,0.
void GridPeer::afterCreate() {
  shownSelection_ = currentSelection();
  onSize();
}

bool GridPeer::leave() { return grid()->userLeave(); }

// ---------------------------------------------------------------- geometry

void GridPeer::visibleColumns(std::vector<Column>& out) const {
  // Column 0 is pushed unconditionally, so the list is never empty and entry 1, if present, is the
  // leftmost scrolled column. The last entry may stick out on the right: with a client width of
  // 100, a fixed column of 30, leftCol 5 and columns of 50, the result is column 0 at 0, 5 at 30
  // and 6 at 80.
  out.clear();
  const Grid& g = *grid();
  int x = 0;
  out.push_back({0, 0, g.colWidthPixels(0)});
  x += g.colWidthPixels(0);
  for (int c = g.leftCol(); c < g.cols() && x < clientWidth_; ++c) {
    out.push_back({c, x, g.colWidthPixels(c)});
    x += g.colWidthPixels(c);
  }
}

// Top of a row's band; rows above the first visible one lie above the
// header, at negative positions.
int GridPeer::rowTop(int row) const {
  // With topRow 10, row 10 lies one row height down, just below the header, and row 9 gives 0, the
  // header's own place. Callers must therefore rule out or clip rows that are scrolled away.
  if (row == 0) return 0;
  return (row - grid()->topRow() + 1) * kRowHeight;
}

// Returns false, leaving `out` untouched, for a cell scrolled off above or to the left, or
// starting beyond the right or bottom edge. A partly visible cell counts as visible and its box is
// not clipped.
bool GridPeer::cellBox(int row, int col, RECT& out) const {
  const Grid& g = *grid();
  int y = rowTop(row);
  if ((row > 0 && row < g.topRow()) || y >= clientHeight_) return false;
  int x = 0;
  if (col > 0) {
    if (col < g.leftCol()) return false;
    x = g.colWidthPixels(0);
    for (int c = g.leftCol(); c < col && x < clientWidth_; ++c) x += g.colWidthPixels(c);
    if (x >= clientWidth_) return false;
  }
  out = {x, y, x + g.colWidthPixels(col), y + kRowHeight};
  return true;
}

// The selection's two corners may come in either order, so they are sorted first. Rows scrolled
// off are cut at the header: with topRow 10, rows 5 to 12 give a box from 1 to 4 row heights. If
// nothing of the range is visible the box is empty, which invalidateSelection tests for.
RECT GridPeer::rangeBox(const Selection& s) const {
  RECT box{0, 0, 0, 0};
  int r1 = std::min(s.row, s.rowSel), r2 = std::max(s.row, s.rowSel);
  int c1 = std::min(s.col, s.colSel), c2 = std::max(s.col, s.colSel);
  int top = r1 == 0 ? 0 : std::max(kRowHeight, rowTop(r1));
  int bottom = std::min(clientHeight_, rowTop(r2) + kRowHeight);
  if (bottom <= top) return box;
  std::vector<Column> cols;
  visibleColumns(cols);
  int left = -1, right = -1;
  for (const Column& c : cols) {
    if (c.col < c1 || c.col > c2) continue;
    if (left < 0) left = c.x;
    right = c.x + c.width;
  }
  if (left < 0) return box;
  return {left, top, std::min(right, clientWidth_), bottom};
}

// The left column that shows the last columns at the right edge.
int GridPeer::lastLeftCol() const {
  // Walks back from the last column while whole columns still fit beside the fixed one. With 10
  // columns of 50, a fixed column of 40 and a client width of 200, the room is 160; columns 9, 8
  // and 7 use 150, so the answer is 7. A last column wider than the room is still returned, and
  // the result is at least 1.
  const Grid& g = *grid();
  if (g.cols() <= 2) return 1;
  int room = clientWidth_ - g.colWidthPixels(0);
  int left = g.cols() - 1;
  int used = g.colWidthPixels(left);
  while (left > 1 && used + g.colWidthPixels(left - 1) <= room) {
    --left;
    used += g.colWidthPixels(left);
  }
  return left;
}

// With 100 rows and 20 visible this is 80, so rows 80 to 99 fill the view. When all rows fit, it
// is 1.
int GridPeer::lastTopRow() const {
  const Grid& g = *grid();
  return std::max(1, g.rows() - g.visibleRows());
}

// ---------------------------------------------------------------- painting

GridPeer::Selection GridPeer::currentSelection() const {
  const Grid& g = *grid();
  return {g.row(), g.col(), g.rowSel(), g.colSel()};
}

void GridPeer::invalidateAll() {
  if (grid()->redraw()) InvalidateRect(hwnd(), nullptr, FALSE);
}

// Both the old and the new range need repainting, as cells that left the selection must lose their
// highlight. While redrawing is off, shownSelection_ keeps its old value, and Change::Redraw
// brings it up to date.
void GridPeer::invalidateSelection() {
  if (!grid()->redraw()) return;
  Selection now = currentSelection();
  RECT before = rangeBox(shownSelection_);
  RECT after = rangeBox(now);
  if (!IsRectEmpty(&before)) InvalidateRect(hwnd(), &before, FALSE);
  if (!IsRectEmpty(&after)) InvalidateRect(hwnd(), &after, FALSE);
  shownSelection_ = now;
}

void GridPeer::cellChanged(int row, int col) {
  // The model can change before the window exists or after the control is gone, hence the checks
  // ahead of any geometry.
  if (!hwnd() || !grid() || !grid()->redraw()) return;
  RECT box;
  if (cellBox(row, col, box)) InvalidateRect(hwnd(), &box, FALSE);
}

void GridPeer::ensureBuffer() {
  if (buffer_ && buffer_->width() == clientWidth_ && buffer_->height() == clientHeight_) return;
  // The old bitmap and DC are released before the new ones are made, so two full-size pictures
  // don't exist at once.
  buffer_.reset();
  buffer_.emplace(hwnd(), std::max(1, clientWidth_), std::max(1, clientHeight_), look().font);
  RECT all{0, 0, buffer_->width(), buffer_->height()};
  // A new bitmap has no defined picture. If redrawing is suspended, render() is skipped and this
  // fill is what gets copied to the screen.
  fillSolid(buffer_->dc(), all, GetSysColor(COLOR_APPWORKSPACE));
}

void GridPeer::paint() {
  // BeginPaint must run even when the client area is empty, since it validates the window;
  // otherwise Windows would keep sending WM_PAINT.
  PaintScope paint(hwnd());
  const RECT& area = paint.area();
  if (clientWidth_ > 0 && clientHeight_ > 0) {
    ensureBuffer();
    // With redrawing suspended the last picture stays up, so a window
    // moved across the grid leaves no holes; nothing is drawn anew.
    if (grid() && grid()->redraw()) render(buffer_->dc(), area);
    // Only the stale rectangle is copied; the rest of the buffer still matches the screen from
    // earlier paints.
    BitBlt(paint.dc(), area.left, area.top, area.right - area.left, area.bottom - area.top, buffer_->dc(),
           area.left, area.top, SRCCOPY);
  }
}

void GridPeer::render(HDC dc, const RECT& area) {
  const Grid& g = *grid();
  visibleColumns(columns_);
  const Column& lastCol = columns_.back();
  int cellsRight = std::min(clientWidth_, lastCol.x + lastCol.width);
  Selection range = currentSelection();
  SetBkMode(dc, OPAQUE);

  int y = 0;
  // The row jumps from the header to the first visible one: with topRow 10 the order is 0, 10, 11
  // and so on, while y grows by one row height each time. Rows outside the stale area still
  // advance y but are not drawn.
  for (int row = 0; row < g.rows() && y < clientHeight_; row = row == 0 ? g.topRow() : row + 1) {
    if (y + kRowHeight > area.top && y < area.bottom) {
      for (const Column& c : columns_) {
        if (c.x + c.width <= area.left || c.x >= area.right) continue;
        RECT box{c.x, y, c.x + c.width, y + kRowHeight};
        drawCell(dc, row, c.col, box, range);
      }
    }
    y += kRowHeight;
  }
  // Beyond the last row and column: the empty background of the control.
  COLORREF empty = GetSysColor(COLOR_APPWORKSPACE);
  // The right strip takes the full height and the bottom one stops at cellsRight, so together with
  // the cells they cover the client area without overlapping.
  if (cellsRight < clientWidth_) fillSolid(dc, RECT{cellsRight, 0, clientWidth_, clientHeight_}, empty);
  if (y < clientHeight_) fillSolid(dc, RECT{0, y, cellsRight, clientHeight_}, empty);
}

void GridPeer::drawCell(HDC dc, int row, int col, const RECT& box, const Selection& range) {
  const Grid& g = *grid();
  bool fixed = row == 0 || col == 0;
  bool current = !fixed && row == range.row && col == range.col;
  int r1 = std::min(range.row, range.rowSel), r2 = std::max(range.row, range.rowSel);
  int c1 = std::min(range.col, range.colSel), c2 = std::max(range.col, range.colSel);
  bool several = r1 != r2 || c1 != c2;
  // A single-cell range gets no highlight, and the cursor cell keeps its own colours inside a
  // larger one. With the cursor at 2,2 and the other corner at 4,3, five of the six cells are
  // highlighted. Headers are left out even if the range reaches them.
  bool selected = !fixed && !current && several && row >= r1 && row <= r2 && col >= c1 && col <= c2;

  COLORREF back, fore;
  if (selected) {
    back = GetSysColor(COLOR_HIGHLIGHT);
    fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else {
    Color b = g.backColor(row, col), f = g.foreColor(row, col);
    // A cell's own colour wins; without one, headers take the button face and other cells the
    // grid's default.
    back = b != kDefaultColor ? toColorRef(b)
           : fixed            ? GetSysColor(COLOR_BTNFACE)
                              : toColorRef(g.defaultBackColor());
    fore = f != kDefaultColor ? toColorRef(f) : GetSysColor(fixed ? COLOR_BTNTEXT : COLOR_WINDOWTEXT);
  }

  // The last pixel on the right and at the bottom is kept for the grid line or shadow, so
  // neighbouring cells don't draw it twice.
  RECT inner{box.left, box.top, box.right - 1, box.bottom - 1};
  std::string_view text = g.textView(row, col);
  int length = static_cast<int>(text.size());
  int x = inner.left + kTextPadding;
  Align align = g.align(row, col);
  if (align != Align::Left && length > 0) {
    SIZE size;
    GetTextExtentPoint32A(dc, text.data(), length, &size);
    int room = inner.right - inner.left;
    x = align == Align::Center ? inner.left + (room - size.cx) / 2 : inner.right - kTextPadding - size.cx;
    // Text too wide for its cell starts one pixel in, so its beginning stays readable and its end
    // is clipped. Right-aligned text of 60 in a room of 50 would start at 50 - 3 - 60 = -13 and is
    // moved to 1.
    x = std::max(x, static_cast<int>(inner.left) + 1);
  }
  int y = inner.top + (inner.bottom - inner.top - look().fontHeight) / 2;
  SetBkColor(dc, back);
  SetTextColor(dc, fore);
  // Called for empty text too, because ETO_OPAQUE is what fills the cell's background. The font
  // was selected when the buffer was made.
  ExtTextOutA(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &inner, text.data(), static_cast<UINT>(length), nullptr);

  if (fixed) {
    // Raised header cells: light top and left, shadowed right and bottom.
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    fillSolid(dc, RECT{inner.left, inner.top, inner.right, inner.top + 1}, light);
    fillSolid(dc, RECT{inner.left, inner.top, inner.left + 1, inner.bottom}, light);
    fillSolid(dc, RECT{box.right - 1, box.top, box.right, box.bottom}, shadow);
    fillSolid(dc, RECT{box.left, box.bottom - 1, box.right, box.bottom}, shadow);
  } else {
    fillSolid(dc, RECT{box.right - 1, box.top, box.right, box.bottom}, kGridLineColor);
    fillSolid(dc, RECT{box.left, box.bottom - 1, box.right, box.bottom}, kGridLineColor);
  }
  if (current) {
    // The cursor stays visible when another control has the focus (notes
    // from a MIDI keyboard land there), but only the focused grid shows the
    // dotted focus rectangle.
    RECT focus = inner;
    InflateRect(&focus, -1, -1);
    if (hasFocusNow()) {
      // DrawFocusRect inverts pixels, so drawing it twice would erase it; the text output above
      // has just refilled the cell.
      DrawFocusRect(dc, &focus);
    } else {
      FrameRect(dc, &focus, GetSysColorBrush(COLOR_BTNSHADOW));
    }
  }
}

// ---------------------------------------------------------------- scrolling

void GridPeer::onSize() {
  RECT client;
  GetClientRect(hwnd(), &client);
  clientWidth_ = client.right;
  clientHeight_ = client.bottom;
  // The model must know the new size before the bars are set, as their page sizes come from its
  // visible rows and columns.
  syncViewport();
  if (grid()->redraw()) syncScrollBars();
  // Not held back by redraw(): the buffer has to be remade at the new size, and the whole window
  // copied from it.
  InvalidateRect(hwnd(), nullptr, FALSE);
}

void GridPeer::syncViewport() { grid()->setViewport(clientWidth_, clientHeight_); }

void GridPeer::showBar(int bar, bool show) {
  DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd(), GWL_STYLE));
  bool shown = (style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
  // Calling this only on a real change avoids needless frame updates, each of which can resize the
  // client area.
  if (shown != show) ShowScrollBar(hwnd(), bar, show);
}

// Scroll positions count rows and columns, so even 10000 lines stay far
// from the 16-bit limits of the old scroll messages; the thumb is read back
// with its 32-bit position.
void GridPeer::syncScrollBars() {
  // Showing or hiding a bar changes the client area and sends WM_SIZE at once, which leads back
  // here through onSize. The inner call stores the new size and stops at this flag; the outer one
  // goes on with the fresh numbers.
  if (syncingBars_) return;
  syncingBars_ = true;
  const Grid& g = *grid();
  showBar(SB_VERT, g.showsVerticalScrollBar());
  showBar(SB_HORZ, g.showsHorizontalScrollBar());
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  if (g.showsVerticalScrollBar()) {
    si.nMin = 1;
    // Windows lets the thumb go up to nMax - nPage + 1. With 100 rows and 20 visible that is 99 -
    // 20 + 1 = 80, the same limit as lastTopRow().
    si.nMax = std::max(1, g.rows() - 1);
    si.nPage = static_cast<UINT>(g.visibleRows());
    si.nPos = g.topRow();
    SetScrollInfo(hwnd(), SB_VERT, &si, TRUE);
  }
  if (g.showsHorizontalScrollBar()) {
    si.nMin = 1;
    si.nMax = std::max(1, g.cols() - 1);
    // The page is the number of columns shown at the far right, so the thumb ends at
    // lastLeftCol(): 10 columns with a last left column of 7 give a page of 3 and 9 - 3 + 1 = 7.
    si.nPage = static_cast<UINT>(std::max(1, g.cols() - lastLeftCol()));
    si.nPos = g.leftCol();
    SetScrollInfo(hwnd(), SB_HORZ, &si, TRUE);
  }
  syncingBars_ = false;
}

// Scrolling moves the thumbs only; ranges and pages change with the layout.
void GridPeer::syncScrollPositions() {
  const Grid& g = *grid();
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_POS | SIF_DISABLENOSCROLL;
  if (g.showsVerticalScrollBar()) {
    si.nPos = g.topRow();
    SetScrollInfo(hwnd(), SB_VERT, &si, TRUE);
  }
  if (g.showsHorizontalScrollBar()) {
    si.nPos = g.leftCol();
    SetScrollInfo(hwnd(), SB_HORZ, &si, TRUE);
  }
}

// Works out the wanted position and hands it to the model; the thumb itself is set only by the two
// sync methods.
void GridPeer::onScrollBar(int bar, int code) {
  Grid& g = *grid();
  bool vertical = bar == SB_VERT;
  int pos = vertical ? g.topRow() : g.leftCol();
  int page = vertical ? g.visibleRows() : g.visibleColsFrom(g.leftCol());
  int last = vertical ? lastTopRow() : lastLeftCol();
  switch (code) {
    case SB_LINEUP:
      pos -= 1;
      break;
    case SB_LINEDOWN:
      pos += 1;
      break;
    case SB_PAGEUP:
      pos -= page;
      break;
    case SB_PAGEDOWN:
      pos += page;
      break;
    case SB_TOP:
      pos = 1;
      break;
    case SB_BOTTOM:
      pos = last;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      pos = thumbTrackPosition(hwnd(), bar);
      break;
    default:
      return;
  }
  // `last` is at least 1 in both directions, as std::clamp requires.
  pos = std::clamp(pos, 1, last);
  if (vertical) {
    g.userScrollTo(pos, g.leftCol());
  } else {
    g.userScrollTo(g.topRow(), pos);
  }
}

void GridPeer::onWheel(int delta) {
  // The value 3 stands if the system setting can't be read.
  UINT lines = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  Grid& g = *grid();
  int step = lines == WHEEL_PAGESCROLL ? g.visibleRows() : static_cast<int>(lines);
  wheelRest_ += delta;
  // Fine-grained wheels send less than a full notch at a time, so the remainder is carried over:
  // three deltas of 50 add up to 150, which gives one notch and leaves 30. Division rounds towards
  // zero, so it works the same downwards.
  int notches = wheelRest_ / WHEEL_DELTA;
  wheelRest_ -= notches * WHEEL_DELTA;
  if (notches == 0 || step == 0) return;
  // A positive delta means the wheel turned away from the user, which scrolls up, hence the
  // subtraction.
  g.userScrollTo(std::clamp(g.topRow() - notches * step, 1, lastTopRow()), g.leftCol());
}

// ---------------------------------------------------------------- mouse

bool GridPeer::takeFocus() {
  if (GetFocus() != hwnd()) SetFocus(hwnd());
  // Another control's validation may have kept the focus.
  return GetFocus() == hwnd();
}

void GridPeer::mouseDown(int button, int x, int y) {
  // A click is dropped if the focus could not be taken. Changing the focus runs other handlers
  // before it returns, so the control is checked again afterwards.
  if (!takeFocus() || !grid()) return;
  int row = -1, col = -1;
  if (!grid()->hitTest(x, y, row, col)) row = col = -1;
  if (button == Grid::kLeftButton) {
    leftPressed_ = true;
    dragRow_ = row;
    dragCol_ = col;
    lastMouse_ = {x, y};
    // With the capture, moves and the release still arrive when the mouse leaves the window. The
    // drag state is complete before the model hears of the click, whose handling may take the
    // capture away.
    SetCapture(hwnd());
  }
  grid()->userMouseDown(row, col, button);
}

// With the button held the selection corner follows the mouse; outside the
// cells the grid scrolls towards it, also while the mouse rests there.
void GridPeer::mouseDrag(int x, int y) {
  if (!leftPressed_ || !grid()) return;
  Grid& g = *grid();
  lastMouse_ = {x, y};
  int fixedWidth = g.colWidthPixels(0);
  int top = g.topRow(), left = g.leftCol();
  // Each call moves one row or column at most, so the timer sets the pace while the mouse rests
  // outside.
  if (y >= clientHeight_) top = std::min(top + 1, lastTopRow());
  if (y < kRowHeight) top = std::max(top - 1, 1);
  if (x >= clientWidth_) left = std::min(left + 1, lastLeftCol());
  if (x < fixedWidth) left = std::max(left - 1, 1);
  bool outside = y >= clientHeight_ || y < kRowHeight || x >= clientWidth_ || x < fixedWidth;
  if (outside) {
    // Setting a timer with the same id replaces it, so repeated moves outside don't pile up
    // timers.
    SetTimer(hwnd(), kAutoScrollTimer, kAutoScrollMs, nullptr);
  } else {
    KillTimer(hwnd(), kAutoScrollTimer);
  }
  if (top != g.topRow() || left != g.leftCol()) g.userScrollTo(top, left);

  // The corner goes to the cell under the mouse, or the nearest one.
  int py = std::clamp(y, kRowHeight, std::max(kRowHeight, clientHeight_ - 1));
  // The header takes the first band, hence the -1: with topRow 10, a mouse in the third band gives
  // 10 + 2 - 1 = 11. The row is then kept within the data rows.
  int row = std::clamp(g.topRow() + py / kRowHeight - 1, 1, std::max(1, g.rows() - 1));
  visibleColumns(columns_);
  int col = columns_.size() > 1 ? columns_[1].col : 1;
  // Picks the last column starting at or left of the mouse, so a point past the right edge gives
  // the last visible column. The fixed column at index 0 is skipped.
  for (std::size_t i = 1; i < columns_.size(); ++i) {
    if (columns_[i].x <= x) col = columns_[i].col;
  }
  // The model hears only of a change of cell, not of every mouse move within one.
  if (row == dragRow_ && col == dragCol_) return;
  dragRow_ = row;
  dragCol_ = col;
  g.userDragTo(row, col);
}

void GridPeer::endDrag() {
  leftPressed_ = false;
  KillTimer(hwnd(), kAutoScrollTimer);
}

void GridPeer::mouseUp(int button, int x, int y) {
  if (!grid()) return;
  if (button == Grid::kLeftButton) {
    // A release without an accepted press, or after the capture was lost, is not a click.
    if (!leftPressed_) return;
    // The drag ends first because ReleaseCapture sends WM_CAPTURECHANGED at once, and that handler
    // must find leftPressed_ already cleared.
    endDrag();
    ReleaseCapture();
    grid()->userMouseUpAndClick(button, x, y);
  } else {
    grid()->userMouseUp(button, x, y);
  }
}

// ---------------------------------------------------------------- messages

void GridPeer::update(Change what) {
  // Layout and scroll changes are ignored while redrawing is off. Redraw therefore catches up on
  // everything: bars, remembered selection and the whole picture.
  switch (what) {
    case Change::Layout:
      if (!grid()->redraw()) return;
      syncScrollBars();
      invalidateAll();
      break;
    case Change::Scroll:
      if (!grid()->redraw()) return;
      syncScrollPositions();
      invalidateAll();
      break;
    case Change::Cursor:
      invalidateSelection();
      break;
    case Change::Redraw:
      syncScrollBars();
      shownSelection_ = currentSelection();
      InvalidateRect(hwnd(), nullptr, FALSE);
      break;
    default:
      break;
  }
}

LRESULT GridPeer::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The window can outlive its control, and the cases below use the model.
  if (!grid()) return defaultProc(msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // paint() covers every pixel
    case WM_SIZE:
      onSize();
      return 0;
    case WM_VSCROLL:
      onScrollBar(SB_VERT, LOWORD(wParam));
      return 0;
    case WM_HSCROLL:
      onScrollBar(SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      onWheel(GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      mouseDown(Grid::kLeftButton, xOf(lParam), yOf(lParam));
      return 0;
    case WM_RBUTTONDOWN:
      mouseDown(Grid::kRightButton, xOf(lParam), yOf(lParam));
      return 0;
    case WM_MOUSEMOVE:
      mouseDrag(xOf(lParam), yOf(lParam));
      return 0;
    case WM_TIMER:
      // Replays the last mouse position, which keeps the scrolling and the selection moving
      // without any mouse input.
      if (wParam == kAutoScrollTimer) mouseDrag(lastMouse_.x, lastMouse_.y);
      return 0;
    case WM_LBUTTONUP:
      mouseUp(Grid::kLeftButton, xOf(lParam), yOf(lParam));
      return 0;
    case WM_RBUTTONUP:
      mouseUp(Grid::kRightButton, xOf(lParam), yOf(lParam));
      return 0;
    case WM_CAPTURECHANGED:
      // lParam names the window that gains the capture; if it is another one, no button release
      // may reach this window, so the drag and its timer stop here.
      if (leftPressed_ && reinterpret_cast<HWND>(lParam) != hwnd()) endDrag();
      return 0;
    case WM_GETDLGCODE: {
      // Arrows, Enter, Escape and characters belong to the grid; Tab still
      // moves to the next control, and Enter and Esc go to a dialog's
      // buttons unless the grid owns them.
      auto* m = reinterpret_cast<const MSG*>(lParam);
      // Windows also asks without a message, in which case lParam is null and the grid claims all
      // keys.
      bool leftToForm = m && m->message == WM_KEYDOWN &&
                        (m->wParam == VK_TAB || !keepsDialogKey(static_cast<int>(m->wParam)));
      if (leftToForm) return DLGC_WANTARROWS | DLGC_WANTCHARS;
      return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
    }
    case WM_KEYDOWN:
      // GetKeyState sets the high bit while a key is down, which makes the result negative.
      grid()->userKeyDown(static_cast<int>(wParam), GetKeyState(VK_SHIFT) < 0);
      return 0;
    case WM_KEYUP:
      grid()->userKeyUp(static_cast<int>(wParam));
      return 0;
    case WM_CHAR:
      grid()->userChar(static_cast<int>(wParam));
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // The control is looked up again after the base handler. The cursor cell is then repainted
      // to swap its dotted and plain frames.
      LRESULT r = Peer::handleMessage(msg, wParam, lParam);
      RECT box;
      if (grid() && grid()->redraw() && cellBox(grid()->row(), grid()->col(), box))
        InvalidateRect(hwnd(), &box, FALSE);
      return r;
    }
    case WM_DESTROY:
      // Frees the bitmap and its DC along with the window instead of keeping them as long as the
      // peer; the base class still gets the message.
      buffer_.reset();
      break;
    default:
      break;
  }
  return Peer::handleMessage(msg, wParam, lParam);
}

}  // namespace qz::toolkit::win32
