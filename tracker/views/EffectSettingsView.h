#pragma once
// The effect settings grid (`effects`) as a view of the song: for each track
// the Active, Start value and Show columns over the eleven lanes, painted
// from the track's lane settings. The grid keeps only its frame (the lane
// names, the column titles and widths); a click is handled by the effects
// code, which changes the model, and the view repaints from the notice.

#include <string_view>

#include "song/Model.h"
#include "toolkit/Grid.h"

namespace qz::views {

// Track t owns the settings columns 3t-2 (Active), 3t-1 (Start value) and
// 3t (Show); the row of a lane is its lane number.
enum class SettingRole { Active, StartValue, Show };
inline int activeColumnOf(int track) { return 3 * track - 2; }
inline int startValueColumnOf(int track) { return 3 * track - 1; }
inline int showColumnOf(int track) { return 3 * track; }
inline int trackOfSettingsColumn(int col) { return (col + 2) / 3; }
inline SettingRole roleOfSettingsColumn(int col) { return static_cast<SettingRole>((col - 1) % 3); }

class EffectSettingsView : private song::SongListener, private ui::GridSource {
 public:
  // The view shapes the grid and registers with the model for as long as it
  // lives; both outlive it.
  EffectSettingsView(ui::Grid& grid, song::SongModel& model);
  ~EffectSettingsView();
  EffectSettingsView(const EffectSettingsView&) = delete;
  EffectSettingsView& operator=(const EffectSettingsView&) = delete;

 private:
  void songChanged(const song::SongChange& change) override;
  std::string_view cellText(int row, int col) const override;
  ui::Color cellForeColor(int row, int col) const override;
  ui::Color cellBackColor(int row, int col) const override;
  ui::Align cellAlign(int row, int col) const override;

  void writeFrame();
  // Columns and titles for the model's tracks; every cell repainted.
  void followTracks();
  int shownTracks() const { return (grid_.cols() - 1) / 3; }

  ui::Grid& grid_;
  song::SongModel& model_;
};

}  // namespace qz::views
