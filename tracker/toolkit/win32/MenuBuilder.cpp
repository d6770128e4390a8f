#include "toolkit/win32/MenuBuilder.h"

namespace qz::toolkit::win32 {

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
    // The shortcut's text stands right-aligned after a tab.
    std::string caption = item.caption();
    if (item.shortcut().key != 0) caption += "\t" + item.shortcut().text;
    if (!item.enabled()) flags |= MF_GRAYED;
    if (item.checked()) flags |= MF_CHECKED;
    if (item.childCount() > 0) {
      OwnedMenu sub(CreatePopupMenu());
      appendChildren(sub.get(), item, ids);
      // Once appended, the sub-menu is destroyed with the menu that holds it.
      if (AppendMenuA(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub.get()), item.caption().c_str()))
        sub.release();
    } else {
      AppendMenuA(menu, flags, ids.idOf(item), caption.c_str());
    }
  }
}

}  // namespace

OwnedMenu buildMenuBar(MenuItem& root, MenuCommands& ids) {
  OwnedMenu bar(CreateMenu());
  appendChildren(bar.get(), root, ids);
  return bar;
}

OwnedMenu buildPopupMenu(MenuItem& root, MenuCommands& ids) {
  OwnedMenu popup(CreatePopupMenu());
  appendChildren(popup.get(), root, ids);
  return popup;
}

}  // namespace qz::toolkit::win32
