#pragma once
// The effect settings grid (`effects`) as a view of the song: for each track
// the Active, Start value and Show columns over the eleven lanes, painted
// from the track's lane settings. The grid keeps only its frame (the lane
// names, the column titles and widths); a click is handled by the effects
// code, which changes the model, and the view repaints from the notice.

#include <string_view>

#include "editor/Columns.h"
#include "song/Model.h"
#include "toolkit/Grid.h"

namespace qz::views {

using editor::activeColumnOf;
using editor::roleOfSettingsColumn;
using editor::SettingRole;
using editor::showColumnOf;
using editor::startValueColumnOf;
using editor::trackOfSettingsColumn;

class EffectSettingsView : private song::SongListener, private toolkit::GridSource {
 public:
  // The view shapes the grid and registers with the model for as long as it
  // lives; both outlive it.
  EffectSettingsView(toolkit::Grid& grid, song::SongModel& model);
  ~EffectSettingsView();
  EffectSettingsView(const EffectSettingsView&) = delete;
  EffectSettingsView& operator=(const EffectSettingsView&) = delete;

 private:
  void songChanged(const song::SongChange& change) override;
  std::string_view cellText(int row, int col) const override;
  toolkit::Color cellForeColor(int row, int col) const override;
  toolkit::Color cellBackColor(int row, int col) const override;
  toolkit::Align cellAlign(int row, int col) const override;

  void writeFrame();
  // Columns and titles for the model's tracks; every cell repainted.
  void followTracks();
  int shownTracks() const { return (grid_.cols() - 1) / 3; }

  toolkit::Grid& grid_;
  song::SongModel& model_;
};

}  // namespace qz::views
