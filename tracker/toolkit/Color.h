#pragma once
// Colours as the grids and controls store them: red in the lowest byte, then
// green, then blue (the layout of a Windows colour reference), so a colour can
// go to the platform unchanged. The value 0 means "the control's default
// colour", as it does for every grid cell.
#include <cstdint>

namespace qz::toolkit {

using Color = std::uint32_t;

constexpr Color kDefaultColor = 0;

constexpr Color rgb(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int redOf(Color c) { return c & 0xFF; }
constexpr int greenOf(Color c) { return (c >> 8) & 0xFF; }
constexpr int blueOf(Color c) { return (c >> 16) & 0xFF; }

}  // namespace qz::toolkit
