#pragma once
// The grid on screen: a window class of our own that paints the visible
// cells straight from the Grid model into an off-screen bitmap, so the cost of
// a repaint depends on the window's size, never on the grid's, and nothing
// flickers. Scroll bars, mouse and keyboard go back to the model through its
// user...() methods.
#include <windows.h>

#include <optional>
#include <vector>

#include "toolkit/Grid.h"
#include "toolkit/win32/Handles.h"
#include "toolkit/win32/Peer.h"

namespace qz::toolkit::win32 {

class GridPeer : public Peer {
 public:
  GridPeer(FormWindow& form, Grid& grid);

  static void registerClass(HINSTANCE instance);

  void cellChanged(int row, int col) override;
  LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  WindowKind windowKind() const override;
  bool ownClass() const override { return true; }
  void afterCreate() override;
  void update(Change what) override;
  bool leave() override;

 private:
  struct Column {
    int col, x, width;
  };
  struct Selection {
    int row = 0, col = 0, rowSel = 0, colSel = 0;
  };

  Grid* grid() const { return static_cast<Grid*>(control()); }

  // ---- geometry (client pixels)
  void visibleColumns(std::vector<Column>& out) const;
  int rowTop(int row) const;
  bool cellBox(int row, int col, RECT& out) const;
  RECT rangeBox(const Selection& s) const;
  int lastLeftCol() const;
  int lastTopRow() const;

  // ---- painting
  void paint();
  void render(HDC dc, const RECT& area);
  void drawCell(HDC dc, int row, int col, const RECT& box, const Selection& range);
  void ensureBuffer();
  void invalidateAll();
  void invalidateSelection();
  Selection currentSelection() const;

  // ---- scrolling
  void onSize();
  void syncViewport();
  void syncScrollBars();
  void syncScrollPositions();
  void showBar(int bar, bool show);
  void onScrollBar(int bar, int code);
  void onWheel(int delta);

  // ---- mouse
  bool takeFocus();
  void mouseDown(int button, int x, int y);
  void mouseDrag(int x, int y);
  void mouseUp(int button, int x, int y);
  void endDrag();

  int clientWidth_ = 0, clientHeight_ = 0;
  // The picture of the client area, made at the first paint after a resize.
  std::optional<OffscreenBuffer> buffer_;
  Selection shownSelection_;
  bool syncingBars_ = false;
  bool leftPressed_ = false;
  int dragRow_ = -1, dragCol_ = -1;
  POINT lastMouse_{};
  int wheelRest_ = 0;
  std::vector<Column> columns_;  // scratch, reused by every paint
};

}  // namespace qz::toolkit::win32
