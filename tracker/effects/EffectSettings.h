#pragma once
// The effect settings grid (`effects`): per track and lane an Active switch
// for playback, the start value (line 1 of the lane) and the Show choice of
// the lane the song grid's effect column displays.

#include <functional>

#include "toolkit/Toolkit.h"
#include "song/Progress.h"
#include "editor/SongEditor.h"

namespace qz::effects {

class EffectSettings {
 public:
  struct Hooks {
    // Whether playback is running: then only the Active column reacts, so
    // lanes and shown lanes stay still under the play loop.
    std::function<bool()> playing;
    // Opens the drum-kit dialog (track 1) or the instrument dialog.
    std::function<void(int track)> openInstrumentDialog;
  };

  EffectSettings(toolkit::Toolkit& toolkit, editor::SongEditor& song, song::Progress& progress, Hooks hooks);

  // A click on the effect settings grid's cell of a track's column and a
  // lane's row.
  void clicked(int column, int lane);

 private:
  void toggleActive(int track, int lane);
  void askStartValue(int track, int lane);
  void showLane(int track, int lane);

  toolkit::Toolkit& toolkit_;
  editor::SongEditor& song_;
  song::Progress& progress_;
  Hooks hooks_;
};

// The shortest decimal form of a number, as the start value cell shows it.
std::string shortestDecimal(double v);

}  // namespace qz::effects
