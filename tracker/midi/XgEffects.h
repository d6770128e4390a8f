#pragma once
// The three XG system effect types a song chooses (reverb, chorus,
// variation): the selectors' fixed lists and the parameter change each entry
// sends.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "midi/OutputPort.h"
#include "toolkit/Control.h"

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

// The selectors `reverb`, `chorus` and `variation`: filled once with their
// lists; every selection change, by the user or the program, marks the song
// modified and sends the type at once.
class XgSelectors {
 public:
  XgSelectors(OutputPort& port, ui::ListControl& reverb, ui::ListControl& chorus, ui::ListControl& variation,
              std::function<void()> markModified);

  // Back to the first entries, the synthesizer's types after XG System On.
  void selectFirstEntries();

 private:
  void selectionChanged(XgEffect effect, ui::ListControl& list);

  OutputPort& port_;
  ui::ListControl& reverb_;
  ui::ListControl& chorus_;
  ui::ListControl& variation_;
  std::function<void()> markModified_;
};

}  // namespace qz::midi
