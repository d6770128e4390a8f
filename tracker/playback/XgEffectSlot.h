#pragma once
// The XG effect each of the song's three effect type slots sets.

#include "midi/XgEffects.h"
#include "song/Model.h"

namespace qz::playback {

inline midi::XgEffect xgEffectOf(song::XgEffectSlot slot) {
  switch (slot) {
    case song::XgEffectSlot::Reverb:
      return midi::XgEffect::Reverb;
    case song::XgEffectSlot::Chorus:
      return midi::XgEffect::Chorus;
    case song::XgEffectSlot::Variation:
      break;
  }
  return midi::XgEffect::Variation;
}

}  // namespace qz::playback
