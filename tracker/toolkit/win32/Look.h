#pragma once
// What every window of the toolkit shares on screen: the program's instance,
// the user-interface font and a few helpers. Owned by the Win32Toolkit and
// handed to each form window and peer.
#include <windows.h>

#include <string>

#include "toolkit/Color.h"

namespace qz::toolkit::win32 {

struct Look {
  HINSTANCE instance = nullptr;
  HFONT font = nullptr;  // the system's message font, as dialogs use it
  int fontHeight = 13;   // text height of that font in pixels
};

// Posted to a form window so its menu bar is rebuilt once after a burst of
// changes instead of once per change.
constexpr UINT kSyncMenuMessage = WM_APP + 1;

constexpr const char* kFormClass = "QzForm";
constexpr const char* kGridClass = "QzGrid";

inline COLORREF toColorRef(Color c) { return static_cast<COLORREF>(c); }

std::string windowText(HWND hwnd);

// Fills a rectangle with a solid colour without creating a brush.
void fillSolid(HDC dc, const RECT& rect, COLORREF color);

}  // namespace qz::toolkit::win32
