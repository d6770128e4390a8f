#include "edit/SettingsPanel.h"

#include <cstdio>

#include "song/Numbers.h"
#include "texts/Texts.h"

namespace qz::edit {

namespace {
constexpr toolkit::Color kDisabledText = toolkit::rgb(64, 64, 64);
constexpr toolkit::Color kEnabledText = toolkit::rgb(255, 255, 255);
}  // namespace

SettingsPanel::SettingsPanel(toolkit::Toolkit& toolkit, editor::SongEditor& song, Hooks hooks)
    : tempo(toolkit,
            {"tempo", song::kSlowestTempo, song::kFastestTempo, 120, "Invalid value (30-300)", false}),
      length(toolkit, {"length", 2, song::kMaxLength, song::kDefaultLength, "Invalid value (2-10000)", true}),
      recordStep(toolkit, {"recordStep", 0, 16, 1, "Invalid value (0-16)", false}),
      linesPerBeat(toolkit, {"linesPerBeat", 1, song::kMostLinesPerBeat, 4, "Invalid value (1-8)", false}),
      defaultVelocity(toolkit, {"defaultVelocity", 1, 127, 127, "Invalid value (1-127)", false}),
      song_(song),
      hooks_(std::move(hooks)) {
  // While a song is put in place, the boxes take its values from the model
  // without checks or follow-ups.
  auto notOpening = [this] { return !song_.opening(); };
  for (fields::NumberField* f : {&tempo, &length, &linesPerBeat}) f->shouldCheck = notOpening;

  // An accepted tempo or lines per beat becomes the song's before anything
  // that keeps time follows it. Each accepted value is a step; a refused one
  // leaves the song as it was.
  tempo.onAccepted = [this] {
    song_.model.setTempo(tempo.box.text());
    song_.closeStep(texts::kStepTempo);
  };
  // The song grid recolours its beats on the notice.
  linesPerBeat.onAccepted = [this] {
    editor::StepScope step(song_, texts::kStepLinesPerBeat);
    song_.model.setLinesPerBeat(linesPerBeat.box.text());
  };
  recordStep.onAccepted = [this] {
    song_.model.setRecordStep(recordStep.box.text());
    song_.closeStep(texts::kStepRecordStep);
  };
  // The song keeps the length as typed, even half typed: a save writes it.
  length.onTextChanged = [this] {
    if (length.box.text() != song_.model.lengthText()) song_.model.setLengthText(length.box.text());
  };
  length.onAccepted = [this] {
    editor::StepScope step(song_, texts::kStepLength);
    hooks_.applyLength();
  };

  recordVelocity.setCaption("Rec velocity");
  followCursor.setCaption("Follow the cursor");
  extendedArea.setCaption("Extended area");
  playFromBeginning.setCaption("Play from beginning");
  realtimeRecord.setCaption("Realtime record");
  loopSelection.setCaption("Loop selection");

  recordVelocity.onClick = [this] { recordVelocityClicked(); };
  extendedArea.onClick = [this] { hooks_.showExtendedArea(extendedArea.checked()); };

  // "Rec velocity" starts checked: the played velocity is kept and the
  // default velocity is not used.
  recordVelocity.setChecked(true);
  song_.model.addListener(*this);
}

SettingsPanel::~SettingsPanel() { song_.model.removeListener(*this); }

void SettingsPanel::songChanged(const song::SongChange& change) {
  using Setting = song::SongChange::Setting;
  switch (change.what) {
    case song::SongChange::What::Replaced:
      showSettings();
      showDuration();
      break;
    case song::SongChange::What::Setting:
      if (change.setting == Setting::Tempo || change.setting == Setting::LinesPerBeat ||
          change.setting == Setting::LengthText || change.setting == Setting::RecordStep) {
        showSettings();
      }
      // The duration follows the length once it is in force, not as it is typed.
      if (change.setting == Setting::Tempo || change.setting == Setting::LinesPerBeat) showDuration();
      break;
    case song::SongChange::What::Lines:
      if (change.track == 0) showDuration();
      break;
    default:
      break;
  }
}

void SettingsPanel::showSettings() {
  const song::SongModel& model = song_.model;
  auto show = [](fields::NumberField& field, const std::string& text, int value) {
    if (field.box.text() != text) field.restore(text, value);
  };
  auto whole = [](const std::string& text) {
    return static_cast<int>(song::roundHalfEven(song::numericValue(text)));
  };
  show(recordStep, model.recordStepText(), whole(model.recordStepText()));
  show(tempo, model.tempoText(), whole(model.tempoText()));
  show(length, model.lengthText(), model.length());
  show(linesPerBeat, model.linesPerBeatText(), whole(model.linesPerBeatText()));
}

void SettingsPanel::showLeadingTempo(std::optional<int> beatsPerMinute) {
  const song::SongModel& model = song_.model;
  const std::string text = beatsPerMinute ? std::to_string(*beatsPerMinute) : model.tempoText();
  const int value = beatsPerMinute ? *beatsPerMinute : static_cast<int>(song::roundHalfEven(model.tempo()));
  if (tempo.box.text() != text) tempo.restore(text, value);
}

void SettingsPanel::showDuration() {
  const song::SongModel& model = song_.model;
  durationLabel.setText(
      durationText(song::numericValue(model.lengthText()), model.linesPerBeat(), model.tempo()));
}

void SettingsPanel::recordVelocityClicked() {
  bool useDefault = !recordVelocity.checked();
  defaultVelocity.box.setEnabled(useDefault);
  defaultVelocity.updown.setEnabled(useDefault);
  defaultVelocity.box.setTextColor(useDefault ? kEnabledText : kDisabledText);
}

std::string durationText(double lines, double linesPerBeat, double beatsPerMinute) {
  double seconds = (lines / linesPerBeat) * (60 / beatsPerMinute);
  // Minutes and seconds both come from the rounded total, so 119.6 s reads
  // 2:00 rather than 1:00.
  long total = song::roundHalfEven(seconds);
  char buf[32];
  std::snprintf(buf, sizeof buf, " %ld:%02ld", total / 60, total % 60);
  return buf;
}

}  // namespace qz::edit
