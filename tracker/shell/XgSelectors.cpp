#include "shell/XgSelectors.h"

#include <utility>

#include "playback/XgEffectSlot.h"

namespace qz::shell {

namespace {
constexpr song::XgEffectSlot kSlots[] = {song::XgEffectSlot::Reverb, song::XgEffectSlot::Chorus,
                                         song::XgEffectSlot::Variation};
}  // namespace

XgSelectors::XgSelectors(song::SongModel& song, toolkit::ListControl& reverb, toolkit::ListControl& chorus,
                         toolkit::ListControl& variation, std::function<void()> typesChanged)
    : song_(song),
      reverb_(reverb),
      chorus_(chorus),
      variation_(variation),
      typesChanged_(std::move(typesChanged)) {
  for (song::XgEffectSlot slot : kSlots) {
    toolkit::ListControl& list = listOf(slot);
    list.clear();
    long position = 0;
    for (const midi::XgType& type : midi::xgTypes(playback::xgEffectOf(slot)))
      list.addItem(type.name, position++);
    list.onClick = [this, slot] { selectedByUser(slot); };
  }
  song_.addListener(*this);
}

XgSelectors::~XgSelectors() { song_.removeListener(*this); }

toolkit::ListControl& XgSelectors::listOf(song::XgEffectSlot slot) {
  switch (slot) {
    case song::XgEffectSlot::Reverb:
      return reverb_;
    case song::XgEffectSlot::Chorus:
      return chorus_;
    case song::XgEffectSlot::Variation:
      break;
  }
  return variation_;
}

void XgSelectors::selectFirstEntries() {
  // A change of the song's types, as if chosen.
  for (song::XgEffectSlot slot : kSlots) song_.setXgType(slot, 0);
  // Called once after all three writes, so that the three types end as one step.
  if (typesChanged_) typesChanged_();
}

void XgSelectors::selectedByUser(song::XgEffectSlot slot) {
  if (showing_) return;
  const toolkit::ListControl& list = listOf(slot);
  const int index = list.selected();
  if (index < 0) return;
  song_.setXgType(slot, static_cast<int>(list.items()[static_cast<std::size_t>(index)].data));
  if (typesChanged_) typesChanged_();
}

void XgSelectors::songChanged(const song::SongChange& change) {
  using Setting = song::SongChange::Setting;
  if (change.what == song::SongChange::What::Replaced) {
    for (song::XgEffectSlot slot : kSlots) show(slot);
  } else if (change.what == song::SongChange::What::Setting) {
    if (change.setting == Setting::ReverbType) show(song::XgEffectSlot::Reverb);
    if (change.setting == Setting::ChorusType) show(song::XgEffectSlot::Chorus);
    if (change.setting == Setting::VariationType) show(song::XgEffectSlot::Variation);
  }
}

void XgSelectors::show(song::XgEffectSlot slot) {
  const int position = song_.xgType(slot);
  toolkit::ListControl& list = listOf(slot);
  if (list.selected() != position) {
    showing_ = true;
    list.setSelected(position);
    showing_ = false;
  }
}

}  // namespace qz::shell
