#include "shell/XgSelectors.h"

#include <utility>

namespace qz::shell {

XgSelectors::XgSelectors(midi::OutputPort& port, ui::ListControl& reverb, ui::ListControl& chorus,
                         ui::ListControl& variation, std::function<void()> markModified)
    : port_(port),
      reverb_(reverb),
      chorus_(chorus),
      variation_(variation),
      markModified_(std::move(markModified)) {
  using midi::XgEffect;
  for (auto [effect, list] : {std::pair{XgEffect::Reverb, &reverb_}, std::pair{XgEffect::Chorus, &chorus_},
                              std::pair{XgEffect::Variation, &variation_}}) {
    list->clear();
    long position = 0;
    for (const midi::XgType& type : midi::xgTypes(effect)) list->addItem(type.name, position++);
    list->onClick = [this, effect = effect, list = list] { selectionChanged(effect, *list); };
  }
}

void XgSelectors::selectFirstEntries() {
  reverb_.setSelected(0);
  chorus_.setSelected(0);
  variation_.setSelected(0);
}

void XgSelectors::selectionChanged(midi::XgEffect effect, ui::ListControl& list) {
  if (markModified_) markModified_();
  int index = list.selected();
  if (index < 0) return;
  long item = list.items()[static_cast<std::size_t>(index)].data;
  port_.sendlong(midi::xgTypeMessage(effect, static_cast<int>(item)));
}

}  // namespace qz::shell
