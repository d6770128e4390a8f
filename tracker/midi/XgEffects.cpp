/*
 * Turns an effect and a position in its list into the system-exclusive bytes that select that
 * type. xgTypes supplies the list, and xgTypeMessage looks the position up there and adds the
 * effect's address byte.
 */
#include "midi/XgEffects.h"

namespace qz::midi {

const std::vector<XgType>& xgTypes(XgEffect effect) {
  // The lists are built on the first call and live until the program ends, so the returned
  // references stay valid. A position is an index into them: reordering or inserting entries
  // changes what an existing position sends.
  static const std::vector<XgType> kReverb = {
      {"Hall 1", 0x01, 0x00},     {"Hall 2", 0x01, 0x01},  {"Room 1", 0x02, 0x00},   {"Room 2", 0x02, 0x01},
      {"Room 3", 0x02, 0x02},     {"Stage 1", 0x03, 0x00}, {"Stage 2", 0x03, 0x01},  {"Plate", 0x04, 0x00},
      {"White Room", 0x10, 0x00}, {"Tunnel", 0x11, 0x00},  {"Basement", 0x13, 0x00},
  };
  static const std::vector<XgType> kChorus = {
      {"Chorus 1", 0x41, 0x00},  {"Chorus 2", 0x41, 0x01},  {"Chorus 3", 0x41, 0x02},
      {"Chorus 4", 0x41, 0x08},  {"Celeste 1", 0x42, 0x00}, {"Celeste 2", 0x42, 0x01},
      {"Celeste 3", 0x42, 0x02}, {"Celeste 4", 0x42, 0x08}, {"Flanger 1", 0x43, 0x00},
      {"Flanger 2", 0x43, 0x01}, {"Flanger 3", 0x43, 0x08},
  };
  static const std::vector<XgType> kVariation = {
      {"Delay LCR", 0x05, 0x00},   {"Delay LR", 0x06, 0x00},     {"Echo", 0x07, 0x00},
      {"Cross Delay", 0x08, 0x00}, {"ER 1", 0x09, 0x00},         {"ER 2", 0x09, 0x01},
      {"Gate Reverb", 0x0A, 0x00}, {"Reverse Gate", 0x0B, 0x00}, {"Karaoke 1", 0x14, 0x00},
      {"Karaoke 2", 0x14, 0x01},   {"Karaoke 3", 0x14, 0x02},    {"Symphonic", 0x44, 0x00},
      {"Rotary Spk", 0x45, 0x00},  {"Tremolo", 0x46, 0x00},      {"Auto Pan", 0x47, 0x00},
      {"Phaser 1", 0x48, 0x00},    {"Phaser 2", 0x48, 0x08},     {"Distortion", 0x49, 0x00},
      {"Overdrive", 0x4A, 0x00},   {"Amp Sim", 0x4B, 0x00},      {"3 Band Eq", 0x4C, 0x00},
      {"2 Band Eq", 0x4D, 0x00},   {"Auto Wah", 0x4E, 0x00},
  };
  switch (effect) {
    case XgEffect::Reverb:
      return kReverb;
    case XgEffect::Chorus:
      return kChorus;
    case XgEffect::Variation:
      return kVariation;
  }
  return kReverb;
}

std::vector<std::uint8_t> xgTypeMessage(XgEffect effect, int position) {
  std::uint8_t address = effect == XgEffect::Reverb ? 0x00 : effect == XgEffect::Chorus ? 0x20 : 0x40;
  // at() throws std::out_of_range for a position past the list, and for a negative one too, since
  // the cast makes it huge. Chorus at position 4 is Celeste 1, giving F0 43 10 4C 02 01 20 42 00
  // F7.
  const XgType& type = xgTypes(effect).at(static_cast<std::size_t>(position));
  return {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, address, type.msb, type.lsb, 0xF7};
}

}  // namespace qz::midi
