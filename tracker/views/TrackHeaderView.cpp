#include "views/TrackHeaderView.h"

namespace qz::views {

namespace {

constexpr int kTitleTwips = 3840;
constexpr toolkit::Color kTitleText = toolkit::rgb(255, 255, 255);
constexpr toolkit::Color kDrumTitleBack = toolkit::rgb(20, 100, 100);
constexpr toolkit::Color kInstrumentTitleBack = toolkit::rgb(60, 60, 140);
constexpr toolkit::Color kMutedTitleText = toolkit::rgb(150, 150, 150);
constexpr const char* kSoloMark = "  (solo)";

}  // namespace

TrackHeaderView::TrackHeaderView(toolkit::Grid& grid, song::SongModel& model,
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

toolkit::Color TrackHeaderView::cellForeColor(int, int col) const {
  if (!isTrack(col)) return toolkit::kDefaultColor;
  return switches_.muted(col) ? kMutedTitleText : kTitleText;
}

toolkit::Color TrackHeaderView::cellBackColor(int, int col) const {
  if (!isTrack(col)) return toolkit::kDefaultColor;
  return model_.trackRecord(col).kind == song::TrackKind::Drum ? kDrumTitleBack : kInstrumentTitleBack;
}

toolkit::Align TrackHeaderView::cellAlign(int, int col) const {
  return isTrack(col) ? toolkit::Align::Center : toolkit::Align::Left;
}

}  // namespace qz::views
