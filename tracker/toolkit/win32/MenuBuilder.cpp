#include "toolkit/win32/MenuBuilder.h"

namespace qz::ui::win32 {

UINT MenuCommands::idOf(MenuItem& item) {
  auto found = ids_.find(&item);
  if (found != ids_.end()) return found->second;
  UINT id = firstId_ + static_cast<UINT>(items_.size());
  ids_.emplace(&item, id);
  items_.push_back(&item);
  return id;
}

MenuItem* MenuCommands::itemOf(UINT id) const {
  if (id < firstId_ || id - firstId_ >= items_.size()) return nullptr;
  return items_[id - firstId_];
}

void MenuCommands::clear() {
  ids_.clear();
  items_.clear();
}

namespace {

void appendChildren(HMENU menu, MenuItem& parent, MenuCommands& ids) {
  for (const auto& child : parent.children()) {
    MenuItem& item = *child;
    if (!item.visible()) continue;
    if (item.isSeparator()) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING;
    if (!item.enabled()) flags |= MF_GRAYED;
    if (item.checked()) flags |= MF_CHECKED;
    if (item.childCount() > 0) {
      HMENU sub = CreatePopupMenu();
      appendChildren(sub, item, ids);
      AppendMenuA(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item.caption().c_str());
    } else {
      AppendMenuA(menu, flags, ids.idOf(item), item.caption().c_str());
    }
  }
}

}  // namespace

HMENU buildMenuBar(MenuItem& root, MenuCommands& ids) {
  HMENU bar = CreateMenu();
  appendChildren(bar, root, ids);
  return bar;
}

HMENU buildPopupMenu(MenuItem& root, MenuCommands& ids) {
  HMENU popup = CreatePopupMenu();
  appendChildren(popup, root, ids);
  return popup;
}

}  // namespace qz::ui::win32
