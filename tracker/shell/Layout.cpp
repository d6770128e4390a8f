#include "shell/Layout.h"

#include "song/Numbers.h"
#include "views/SongDocument.h"

namespace qz::shell {

WidthLayout widthLayout(int w) {
  WidthLayout l;
  l.visibleTracks = views::visibleTrackCount(w);
  l.gridWidth = static_cast<int>(song::roundHalfEven(l.visibleTracks * 3800 / (12.3 + w / 1000.0)));
  l.songGridWidth = l.gridWidth + 18;
  l.settingsLeft = l.gridWidth + 20 + (w == 800 ? 10 : 0);
  l.secondColumnLeft = l.settingsLeft + 72;
  return l;
}

bool supportedWidth(int w) { return w == 800 || w == 1024 || w == 1280 || w == 1600; }

}  // namespace qz::shell
