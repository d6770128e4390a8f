#include "views/TrackHeaderView.h"

namespace qz::views {

namespace {

constexpr int kTitleTwips = 3840;
constexpr ui::Color kTitleText = ui::rgb(255, 255, 255);
constexpr ui::Color kDrumTitleBack = ui::rgb(20, 100, 100);
constexpr ui::Color kInstrumentTitleBack = ui::rgb(60, 60, 140);
constexpr ui::Color kMutedTitleText = ui::rgb(150, 150, 150);
constexpr const char* kSoloMark = "  (solo)";

}  // namespace

TrackHeaderView::TrackHeaderView(ui::Grid& grid, song::SongModel& model,
                                 const editor::TrackSwitches& switches)
    : grid_(grid), model_(model), switches_(switches) {
  grid_.setShape(1, 1);
  grid_.setShowsHorizontalScrollBar(false);
  grid_.setShowsVerticalScrollBar(false);
  grid_.setSource(this);
  grid_.setText(0, 0, "Track");
  model_.addListener(*this);
  followTracks();
}

TrackHeaderView::~TrackHeaderView() { model_.removeListener(*this); }

void TrackHeaderView::songChanged(const song::SongChange& change) {
  using What = song::SongChange::What;
  if (change.what == What::Tracks || change.what == What::Replaced) followTracks();
}

void TrackHeaderView::followTracks() {
  const int tracks = model_.trackCount();
  grid_.setCols(tracks + 1);
  for (int t = 1; t <= tracks; ++t) grid_.setColWidth(t, kTitleTwips);
  showSwitches();
}

void TrackHeaderView::showSwitches() {
  const int tracks = model_.trackCount();
  if (tracks > 0) grid_.cellsChanged(0, 0, 1, tracks);
}

// "DRUM TRACK  1", "INTRUMENT TRACK  2": the kind's words, then the track
// number after two blanks; a soloed track's title says so.
std::string_view TrackHeaderView::cellText(int, int col) const {
  if (!isTrack(col)) return {};
  const bool drum = model_.trackRecord(col).kind == song::TrackKind::Drum;
  title_ = std::string(drum ? "DRUM TRACK " : "INTRUMENT TRACK ") + " " + std::to_string(col);
  if (switches_.soloed(col)) title_ += kSoloMark;
  return title_;
}

ui::Color TrackHeaderView::cellForeColor(int, int col) const {
  if (!isTrack(col)) return ui::kDefaultColor;
  return switches_.muted(col) ? kMutedTitleText : kTitleText;
}

ui::Color TrackHeaderView::cellBackColor(int, int col) const {
  if (!isTrack(col)) return ui::kDefaultColor;
  return model_.trackRecord(col).kind == song::TrackKind::Drum ? kDrumTitleBack : kInstrumentTitleBack;
}

ui::Align TrackHeaderView::cellAlign(int, int col) const {
  return isTrack(col) ? ui::Align::Center : ui::Align::Left;
}

}  // namespace qz::views
