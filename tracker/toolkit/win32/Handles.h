#pragma once
// The toolkit's owners of window and GDI handles: the ones both programs
// share (common/win32/Handles.h), and the off-screen picture the grid and
// the picture buttons draw into before they copy it to the screen, which
// is what keeps their painting free of flicker.
#include "common/win32/Handles.h"

namespace qz::toolkit::win32 {

using namespace qz::win32;

// A picture drawn off screen: a memory DC compatible with a window's, holding
// a bitmap of a given size and a font. When it goes, the font and the bitmap
// are selected out, then the bitmap and the DC deleted.
class OffscreenBuffer {
 public:
  OffscreenBuffer(HWND window, int width, int height, HFONT font)
      : OffscreenBuffer(WindowDc(window), width, height, font) {}
  OffscreenBuffer(const OffscreenBuffer&) = delete;
  OffscreenBuffer& operator=(const OffscreenBuffer&) = delete;

  HDC dc() const { return dc_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  OffscreenBuffer(const WindowDc& screen, int width, int height, HFONT font)
      : dc_(CreateCompatibleDC(screen.get())),
        bitmap_(CreateCompatibleBitmap(screen.get(), width, height)),
        bitmapSelection_(dc_.get(), bitmap_.get()),
        fontSelection_(dc_.get(), font),
        width_(width),
        height_(height) {}

  // Declared in the order of the calls: destroyed in reverse.
  MemoryDc dc_;
  OwnedBitmap bitmap_;
  SelectedObject bitmapSelection_;
  SelectedObject fontSelection_;
  int width_;
  int height_;
};

}  // namespace qz::toolkit::win32
