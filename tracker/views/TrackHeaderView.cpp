#include "views/TrackHeaderView.h"

namespace qz::views {

namespace {

constexpr int kTitleTwips = 3840;
constexpr ui::Color kTitleText = ui::rgb(255, 255, 255);
constexpr ui::Color kDrumTitleBack = ui::rgb(20, 100, 100);
constexpr ui::Color kInstrumentTitleBack = ui::rgb(60, 60, 140);

}  // namespace

TrackHeaderView::TrackHeaderView(ui::Grid& grid, song::SongModel& model) : grid_(grid), model_(model) {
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
  if (tracks > 0) grid_.cellsChanged(0, 0, 1, tracks);
}

// "DRUM TRACK  1", "INTRUMENT TRACK  2": the kind's words, then the track
// number after two blanks.
std::string_view TrackHeaderView::cellText(int, int col) const {
  if (!isTrack(col)) return {};
  const bool drum = model_.trackRecord(col).kind == song::TrackKind::Drum;
  title_ = std::string(drum ? "DRUM TRACK " : "INTRUMENT TRACK ") + " " + std::to_string(col);
  return title_;
}

ui::Color TrackHeaderView::cellForeColor(int, int col) const {
  return isTrack(col) ? kTitleText : ui::kDefaultColor;
}

ui::Color TrackHeaderView::cellBackColor(int, int col) const {
  if (!isTrack(col)) return ui::kDefaultColor;
  return model_.trackRecord(col).kind == song::TrackKind::Drum ? kDrumTitleBack : kInstrumentTitleBack;
}

ui::Align TrackHeaderView::cellAlign(int, int col) const {
  return isTrack(col) ? ui::Align::Center : ui::Align::Left;
}

}  // namespace qz::views
