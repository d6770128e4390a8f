#include "edit/SettingsPanel.h"

#include "song/Numbers.h"

namespace qz::edit {

namespace {
constexpr ui::Color kDisabledText = ui::rgb(64, 64, 64);
constexpr ui::Color kEnabledText = ui::rgb(255, 255, 255);
}  // namespace

SettingsPanel::SettingsPanel(ui::Toolkit& toolkit, views::SongDocument& song, Actions actions)
    : bpm(toolkit, {"bpm", 30, 300, 120, "Invalid value (30-300)", false}),
      length(toolkit, {"length", 2, song::kMaxLength, song::kDefaultLength, "Invalid value (2-10000)", true}),
      step(toolkit, {"step", 0, 16, 1, "Invalid value (0-16)", false}),
      number(toolkit, {"number", 1, 8, 4, "Invalid value (1-8)", false}),
      strength(toolkit, {"strength", 1, 127, 127, "Invalid value (1-127)", false}),
      song_(song),
      actions_(std::move(actions)) {
  // While a song is put in place, the boxes take its values from the model
  // without checks or follow-ups.
  auto notOpening = [this] { return !song_.opening(); };
  auto markModified = [this] { song_.markModified(); };
  for (views::NumberField* f : {&bpm, &length, &number}) f->shouldCheck = notOpening;
  for (views::NumberField* f : {&bpm, &length, &number, &step}) f->onEdited = markModified;

  // An accepted tempo or lines per beat becomes the song's before anything
  // that keeps time follows it.
  bpm.onAccepted = [this] { song_.model.setTempo(bpm.box.text()); };
  number.onAccepted = [this] {
    song_.model.setLinesPerBeat(number.box.text());
    actions_.showBeats();
  };
  step.onAccepted = [this] { song_.model.setRecordStep(step.box.text()); };
  // The song keeps the length as typed, even half typed: a save writes it.
  length.onTextChanged = [this] {
    if (length.box.text() != song_.model.lengthText()) song_.model.setLengthText(length.box.text());
  };
  length.onAccepted = [this] { actions_.applyLength(); };

  velocity.setCaption("Rec velocity");
  curs.setCaption("Follow the cursor");
  area.setCaption("Extended area");
  begin.setCaption("Play from beginning");
  realtime.setCaption("Realtime record");

  velocity.onClick = [this] { velocityClicked(); };
  area.onClick = [this] { song_.setExtendedArea(area.checked()); };

  // "Rec velocity" starts checked: the played velocity is kept and the
  // default velocity is not used.
  velocity.setChecked(true);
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
  auto show = [](views::NumberField& field, const std::string& text, int value) {
    if (field.box.text() != text) field.restore(text, value);
  };
  auto whole = [](const std::string& text) {
    return static_cast<int>(song::roundHalfEven(song::numericValue(text)));
  };
  show(step, model.recordStepText(), whole(model.recordStepText()));
  show(bpm, model.tempoText(), whole(model.tempoText()));
  show(length, model.lengthText(), model.length());
  show(number, model.linesPerBeatText(), whole(model.linesPerBeatText()));
}

void SettingsPanel::showDuration() {
  const song::SongModel& model = song_.model;
  timemin.setText(
      views::durationText(song::numericValue(model.lengthText()), model.linesPerBeat(), model.tempo()));
}

void SettingsPanel::velocityClicked() {
  bool useDefault = !velocity.checked();
  strength.box.setEnabled(useDefault);
  strength.updown.setEnabled(useDefault);
  strength.box.setTextColor(useDefault ? kEnabledText : kDisabledText);
}

}  // namespace qz::edit
