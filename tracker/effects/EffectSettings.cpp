#include "effects/EffectSettings.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "effects/Interpolation.h"
#include "song/Numbers.h"
#include "texts/Texts.h"

namespace qz::effects {

namespace {
constexpr double kLowestStartValue = 1;
constexpr double kHighestStartValue = 127;
}  // namespace

std::string shortestDecimal(double v) {
  // Plain digits with as few decimals as give the number back exactly;
  // never an exponent (which "%g" chooses for 10, 20 or 120), since the cell's
  // text is also what the song file stores.
  char buf[352];  // the widest double in "%f" with 17 decimals
  for (int decimals = 0; decimals <= 17; ++decimals) {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

EffectSettings::EffectSettings(toolkit::Toolkit& toolkit, editor::SongEditor& song, song::Progress& progress,
                               Hooks hooks)
    : toolkit_(toolkit), song_(song), progress_(progress), hooks_(std::move(hooks)) {}

void EffectSettings::clicked(int col, int lane) {
  if (col < 1 || lane < 1) return;
  const int t = editor::trackOfSettingsColumn(col);
  // The clicked track becomes the current one (the song grid's cursor
  // events recompute it).
  song_.setCursorColumn(editor::effectColumnOf(t));
  const editor::SettingRole role = editor::roleOfSettingsColumn(col);
  if (role == editor::SettingRole::Active) toggleActive(t, lane);
  if (hooks_.playing && hooks_.playing()) return;
  if (role == editor::SettingRole::StartValue) askStartValue(t, lane);
  if (role == editor::SettingRole::Show && lane != song::kInstrument) showLane(t, lane);
}

void EffectSettings::toggleActive(int t, int lane) {
  song_.model.setLaneActive(t, lane, !song_.model.trackRecord(t).active[static_cast<std::size_t>(lane)]);
  song_.closeStep(texts::kStepLaneActive);
}

void EffectSettings::askStartValue(int t, int lane) {
  if (lane == song::kInstrument) {
    song_.setCursorColumn(editor::firstColumnOf(t));
    if (hooks_.openInstrumentDialog) hooks_.openInstrumentDialog(t);
    return;
  }
  std::string answer =
      toolkit_.inputBox("enter a value", "effect start value",
                        song_.model.trackRecord(t).startValue[static_cast<std::size_t>(lane)]);
  if (answer.empty()) return;
  // The range is checked before rounding: 1.5 passes, 0.5 and 127.5 do not.
  double v = song::numericValue(answer);
  if (v < kLowestStartValue || v > kHighestStartValue) {
    toolkit_.messageBox(texts::kStartValueRange, texts::kErrorTitleLowerCase, toolkit::MsgButtons::Ok,
                        toolkit::MsgIcon::Critical);
    return;
  }
  editor::StepScope step(song_, texts::kStepStartValue);
  std::string text = shortestDecimal(v);
  const int lineOne = static_cast<int>(song::roundHalfEven(song::numericValue(text)));
  song_.model.setStartValue(t, lane, std::move(text));
  song_.setCursorLine(1);
  song_.model.setLaneCell(t, lane, 1, lineOne, song_.lanes.key(t, lane, 1));
  if (lane == song_.track[static_cast<std::size_t>(t)].shownLane) {
    refreshShownLane(song_, progress_);
  } else {
    refreshHiddenLane(song_, lane, progress_);
  }
}

void EffectSettings::showLane(int t, int lane) {
  editor::StepScope step(song_, texts::kStepShownLane);
  song_.model.showLane(t, lane);
  song_.showCurrentEffectColumn(progress_);
}

}  // namespace qz::effects
