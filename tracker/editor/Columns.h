#pragma once
// Where a track's columns lie on the song grid (track t owns columns
// 9(t-1)+1 to 9t, eight note columns and its effect column last) and on the
// effect settings grid.

namespace qz::editor {

inline int firstColumnOf(int track) { return 9 * (track - 1) + 1; }
inline int effectColumnOf(int track) { return 9 * track; }
inline int trackOfColumn(int col) { return (col - 1) / 9 + 1; }

// Track t owns the settings columns 3t-2 (Active), 3t-1 (Start value) and
// 3t (Show); the row of a lane is its lane number.
enum class SettingRole { Active, StartValue, Show };
inline int activeColumnOf(int track) { return 3 * track - 2; }
inline int startValueColumnOf(int track) { return 3 * track - 1; }
inline int showColumnOf(int track) { return 3 * track; }
inline int trackOfSettingsColumn(int col) { return (col + 2) / 3; }
inline SettingRole roleOfSettingsColumn(int col) { return static_cast<SettingRole>((col - 1) % 3); }

}  // namespace qz::editor
