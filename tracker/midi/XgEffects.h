#pragma once
// The three XG system effect types a song chooses (reverb, chorus,
// variation): their fixed lists and the parameter change each entry sends.

#include <cstdint>
#include <vector>

namespace qz::midi {

enum class XgEffect { Reverb, Chorus, Variation };

struct XgType {
  const char* name;
  std::uint8_t msb;
  std::uint8_t lsb;
};

const std::vector<XgType>& xgTypes(XgEffect effect);
// F0 43 10 4C 02 01, the effect's address byte, type MSB and LSB, F7.
std::vector<std::uint8_t> xgTypeMessage(XgEffect effect, int position);

}  // namespace qz::midi
