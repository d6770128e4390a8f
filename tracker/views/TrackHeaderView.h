#pragma once
// The track header strip (`channels`) as a view of the song: one row, one
// column per track, each showing the track's title in its kind's colours.
// The titles are the strip's fixed row, which the view shows from the model;
// the grid keeps only its corner ("Track") and the column widths. A muted
// track's title is greyed, a soloed track's title marked.

#include <string>
#include <string_view>

#include "song/Model.h"
#include "toolkit/Grid.h"
#include "editor/TrackSwitches.h"

namespace qz::views {

class TrackHeaderView : private song::SongListener, private toolkit::GridSource {
 public:
  // The view shapes the grid and registers with the model for as long as it
  // lives; both outlive it.
  TrackHeaderView(toolkit::Grid& grid, song::SongModel& model, const editor::TrackSwitches& switches);
  ~TrackHeaderView();
  TrackHeaderView(const TrackHeaderView&) = delete;
  TrackHeaderView& operator=(const TrackHeaderView&) = delete;

  // The switches changed: every title shown anew.
  void showSwitches();

 private:
  void songChanged(const song::SongChange& change) override;
  std::string_view cellText(int row, int col) const override;
  toolkit::Color cellForeColor(int row, int col) const override;
  toolkit::Color cellBackColor(int row, int col) const override;
  toolkit::Align cellAlign(int row, int col) const override;
  bool showsFixedRow() const override { return true; }

  // One column per track of the model, every title repainted.
  void followTracks();
  bool isTrack(int col) const { return col >= 1 && col <= model_.trackCount(); }

  toolkit::Grid& grid_;
  song::SongModel& model_;
  const editor::TrackSwitches& switches_;
  mutable std::string title_;  // the last title asked for
};

}  // namespace qz::views
