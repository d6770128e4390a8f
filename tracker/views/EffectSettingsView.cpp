#include "views/EffectSettingsView.h"

namespace qz::views {

namespace {

constexpr const char* kLaneNames[song::kLaneCount + 1] = {"",           "Instrument", "Volume",  "Pan",
                                                          "Modulation", "Brightness", "Reverb",  "Chorus",
                                                          "Variation",  "Attack",     "Release", "Pitch"};

constexpr int kActiveTwips = 630;
constexpr int kSettingTwips = 1600;

std::string_view yesNo(bool b) { return b ? "yes" : "no"; }

}  // namespace

EffectSettingsView::EffectSettingsView(toolkit::Grid& grid, song::SongModel& model)
    : grid_(grid), model_(model) {
  grid_.setShape(song::kLaneCount + 1, 1);
  grid_.setShowsHorizontalScrollBar(false);
  grid_.setShowsVerticalScrollBar(false);
  grid_.setSource(this);
  writeFrame();
  model_.addListener(*this);
  followTracks();
}

EffectSettingsView::~EffectSettingsView() { model_.removeListener(*this); }

void EffectSettingsView::writeFrame() {
  grid_.setText(0, 0, "Effect");
  for (int lane = 1; lane <= song::kLaneCount; ++lane) grid_.setText(lane, 0, kLaneNames[lane]);
}

void EffectSettingsView::songChanged(const song::SongChange& change) {
  using What = song::SongChange::What;
  switch (change.what) {
    case What::LaneSetting:
      // A track not yet shown gets its columns, painted whole, when the
      // Tracks notice comes.
      if (change.track >= 1 && change.track <= shownTracks()) {
        grid_.cellsChanged(1, song::kLaneCount, activeColumnOf(change.track), showColumnOf(change.track));
      }
      break;
    case What::Tracks:
    case What::Replaced:
      followTracks();
      break;
    case What::Lines:
    case What::Note:
    case What::Lane:
    case What::Setting:
    // The voice's name comes with its own LaneSetting notice.
    case What::TrackSound:
      break;
  }
}

void EffectSettingsView::followTracks() {
  const int tracks = model_.trackCount();
  grid_.setCols(3 * tracks + 1);
  for (int t = 1; t <= tracks; ++t) {
    grid_.setText(0, activeColumnOf(t), "Active");
    grid_.setText(0, startValueColumnOf(t), "Start value");
    grid_.setText(0, showColumnOf(t), "Show");
    grid_.setColWidth(activeColumnOf(t), kActiveTwips);
    grid_.setColWidth(startValueColumnOf(t), kSettingTwips);
    grid_.setColWidth(showColumnOf(t), kSettingTwips);
  }
  if (tracks > 0) grid_.cellsChanged(1, song::kLaneCount, 1, 3 * tracks);
}

std::string_view EffectSettingsView::cellText(int row, int col) const {
  const int t = trackOfSettingsColumn(col);
  if (t > model_.trackCount()) return {};
  const song::TrackRecord& record = model_.trackRecord(t);
  const auto lane = static_cast<std::size_t>(row);
  switch (roleOfSettingsColumn(col)) {
    case SettingRole::Active:
      return yesNo(record.active[lane]);
    case SettingRole::StartValue:
      return record.startValue[lane];
    case SettingRole::Show:
      return yesNo(record.show[lane]);
  }
  return {};
}

toolkit::Color EffectSettingsView::cellForeColor(int, int) const { return toolkit::kDefaultColor; }
toolkit::Color EffectSettingsView::cellBackColor(int, int) const { return toolkit::kDefaultColor; }
toolkit::Align EffectSettingsView::cellAlign(int, int) const { return toolkit::Align::Center; }

}  // namespace qz::views
