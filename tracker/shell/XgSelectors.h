#pragma once
// The selectors `reverb`, `chorus` and `variation`: filled once with the XG
// effect types' fixed lists; every selection change, by the user or the
// program, marks the song modified and sends the type at once.

#include <functional>

#include "midi/OutputPort.h"
#include "midi/XgEffects.h"
#include "toolkit/Control.h"

namespace qz::shell {

class XgSelectors {
 public:
  XgSelectors(midi::OutputPort& port, ui::ListControl& reverb, ui::ListControl& chorus,
              ui::ListControl& variation, std::function<void()> markModified);

  // Back to the first entries, the synthesizer's types after XG System On.
  void selectFirstEntries();

 private:
  void selectionChanged(midi::XgEffect effect, ui::ListControl& list);

  midi::OutputPort& port_;
  ui::ListControl& reverb_;
  ui::ListControl& chorus_;
  ui::ListControl& variation_;
  std::function<void()> markModified_;
};

}  // namespace qz::shell
