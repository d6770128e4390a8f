#pragma once
// The selectors `reverb`, `chorus` and `variation`: filled once with the XG
// effect types' fixed lists, they show the song's three effect types. A
// selection by the user marks the song modified and becomes the song's type;
// the synthesizer follows every type the song takes, chosen, opened or
// undone (playback's SynthesizerFollower).

#include <functional>

#include "midi/XgEffects.h"
#include "song/Model.h"
#include "toolkit/Control.h"

namespace qz::shell {

class XgSelectors : private song::SongListener {
 public:
  XgSelectors(song::SongModel& song, toolkit::ListControl& reverb, toolkit::ListControl& chorus,
              toolkit::ListControl& variation, std::function<void()> typesChanged);
  ~XgSelectors();
  XgSelectors(const XgSelectors&) = delete;
  XgSelectors& operator=(const XgSelectors&) = delete;

  // Back to the first entries, the synthesizer's types after XG System On.
  void selectFirstEntries();

 private:
  void songChanged(const song::SongChange& change) override;
  void selectedByUser(song::XgEffectSlot slot);
  // Shows the song's type in the slot's selector (the synthesizer follows
  // the song by itself).
  void show(song::XgEffectSlot slot);
  toolkit::ListControl& listOf(song::XgEffectSlot slot);

  song::SongModel& song_;
  toolkit::ListControl& reverb_;
  toolkit::ListControl& chorus_;
  toolkit::ListControl& variation_;
  // Ends the song's change of types as one step.
  std::function<void()> typesChanged_;
  bool showing_ = false;  // a selection made here, not by the user
};

}  // namespace qz::shell
