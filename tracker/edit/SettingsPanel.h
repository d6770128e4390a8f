#pragma once
// The song's number settings (tempo, length, lines per beat, record step,
// default velocity) and the option check boxes of the "Misc" group, with
// what each change sets off. The boxes of the song's settings show the
// model's values: an accepted value is written to the model, and the boxes
// and the duration label follow the model's notices.

#include <functional>
#include <string>

#include "toolkit/Control.h"
#include "fields/NumberField.h"
#include "editor/SongEditor.h"
#include "toolkit/Toolkit.h"

namespace qz::edit {

class SettingsPanel : private song::SongListener {
 public:
  // What accepted settings set off beyond the model; the owner wires them to
  // the song's views.
  struct Hooks {
    std::function<void()> applyLength;              // resizes the song to the length box's value
    std::function<void(bool on)> showExtendedArea;  // the song grid taller, the settings hidden
  };

  SettingsPanel(toolkit::Toolkit& toolkit, editor::SongEditor& song, Hooks hooks);
  ~SettingsPanel();
  SettingsPanel(const SettingsPanel&) = delete;
  SettingsPanel& operator=(const SettingsPanel&) = delete;

  fields::NumberField tempo;
  fields::NumberField length;
  fields::NumberField recordStep;
  fields::NumberField linesPerBeat;
  fields::NumberField defaultVelocity;

  toolkit::CheckBox recordVelocity{"recordVelocity"};
  toolkit::CheckBox followCursor{"followCursor"};
  toolkit::CheckBox extendedArea{"extendedArea"};
  toolkit::CheckBox playFromBeginning{"playFromBeginning"};
  toolkit::CheckBox realtimeRecord{"realtimeRecord"};
  toolkit::CheckBox loopSelection{"loopSelection"};

  toolkit::Label durationLabel{"durationLabel"};

  // While another sequencer's clock leads, the tempo box shows its tempo
  // (whole beats per minute), the song's own tempo unchanged; nothing shows
  // the song's again.
  void showLeadingTempo(std::optional<int> beatsPerMinute);

 private:
  void songChanged(const song::SongChange& change) override;
  // The boxes of the song's settings, from the model.
  void showSettings();
  // Playing time of the song at its length as typed, tempo and lines per beat.
  void showDuration();
  void recordVelocityClicked();

  editor::SongEditor& song_;
  Hooks hooks_;
};

// Playing time of the song as the duration label shows it: " 0:08".
std::string durationText(double lines, double linesPerBeat, double beatsPerMinute);

}  // namespace qz::edit
