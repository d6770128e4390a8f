#include "edit/SettingsPanel.h"

namespace qz::edit {

namespace {
constexpr ui::Color kDisabledText = ui::rgb(64, 64, 64);
constexpr ui::Color kEnabledText = ui::rgb(255, 255, 255);
}  // namespace

SettingsPanel::SettingsPanel(ui::Toolkit& toolkit, song::SongDocument& song, Actions actions)
    : bpm(toolkit, {"bpm", 30, 300, 120, "Invalid value (30-300)", false}),
      length(toolkit, {"length", 2, song::kMaxLength, song::kDefaultLength, "Invalid value (2-10000)", true}),
      step(toolkit, {"step", 0, 16, 1, "Invalid value (0-16)", false}),
      number(toolkit, {"number", 1, 8, 4, "Invalid value (1-8)", false}),
      strength(toolkit, {"strength", 1, 127, 127, "Invalid value (1-127)", false}),
      song_(song),
      actions_(std::move(actions)) {
  // While a song file is read, it writes these fields itself.
  auto notOpening = [this] { return !song_.opening(); };
  auto markModified = [this] { song_.markModified(); };
  for (NumberField* f : {&bpm, &length, &number}) f->shouldCheck = notOpening;
  for (NumberField* f : {&bpm, &length, &number, &step}) f->onEdited = markModified;

  // An accepted tempo or lines per beat becomes the song's before anything
  // that keeps time follows it.
  bpm.onAccepted = [this] {
    song_.model.setTempo(bpm.box.text());
    actions_.calcultime();
  };
  number.onAccepted = [this] {
    song_.model.setLinesPerBeat(number.box.text());
    actions_.numberchange();
    actions_.calcultime();
  };
  length.onAccepted = [this] {
    actions_.lengthchange();
    actions_.calcultime();
  };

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
}

void SettingsPanel::velocityClicked() {
  bool useDefault = !velocity.checked();
  strength.box.setEnabled(useDefault);
  strength.updown.setEnabled(useDefault);
  strength.box.setTextColor(useDefault ? kEnabledText : kDisabledText);
}

}  // namespace qz::edit
