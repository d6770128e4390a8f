#pragma once
// Menus on screen: Win32 menu handles built from a MenuItem tree. A hidden
// entry has no Win32 equivalent, so menus are rebuilt rather than patched.
#include <windows.h>

#include <unordered_map>
#include <vector>

#include "toolkit/Menu.h"
#include "toolkit/win32/Handles.h"

namespace qz::toolkit::win32 {

// Command ids of menu entries. An entry keeps its id for as long as it
// lives, so a command posted before a rebuild still finds its entry.
class MenuCommands {
 public:
  explicit MenuCommands(UINT firstId) : firstId_(firstId) {}
  UINT idOf(MenuItem& item);
  MenuItem* itemOf(UINT id) const;
  void clear();

 private:
  UINT firstId_;
  std::unordered_map<const MenuItem*, UINT> ids_;
  std::vector<MenuItem*> items_;
};

// The children of `root` as a menu bar (or as a pop-up menu), with their
// captions, separators, check marks and greyed entries; hidden ones left out.
// The sub-menus belong to the menu returned.
OwnedMenu buildMenuBar(MenuItem& root, MenuCommands& ids);
OwnedMenu buildPopupMenu(MenuItem& root, MenuCommands& ids);

}  // namespace qz::toolkit::win32
