#pragma once
// The main window's arrangement follows the screen width: whole track
// blocks fit in the grids, and the settings column stands to their right.

namespace qz::shell {

struct WidthLayout {
  int visibleTracks = 0;     // V
  int gridWidth = 0;         // G: effect settings grid, header strip, scroll bar
  int songGridWidth = 0;     // G + 18 (room for the vertical scroll bar)
  int settingsLeft = 0;      // left edge of the settings column
  int secondColumnLeft = 0;  // the "Length" and "LPB" frames
};

WidthLayout widthLayout(int screenWidth);

// Screen sizes the window is laid out for; others get a warning.
bool supportedWidth(int width);

}  // namespace qz::shell
