#include "../FolderBrowser.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include "common/win32/Handles.h"

namespace support {

namespace {

int CALLBACK browserEvent(HWND browser, UINT event, LPARAM item, LPARAM initialFolder) {
  if (event == BFFM_INITIALIZED && initialFolder)
    SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, initialFolder);
  if (event == BFFM_SELCHANGED) {
    char path[MAX_PATH];
    BOOL fileSystem = SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(item), path);
    SendMessageA(browser, BFFM_ENABLEOK, 0, fileSystem);
  }
  return 0;
}

}  // namespace

bool FolderBrowser::browse() {
  BROWSEINFOA info = {};
  info.hwndOwner = static_cast<HWND>(owner_);
  info.lpszTitle = title_.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  info.lpfn = browserEvent;
  info.lParam = initialFolder_.isEmpty() ? 0 : reinterpret_cast<LPARAM>(initialFolder_.c_str());
  qz::win32::TaskMemory<LPITEMIDLIST> chosen(SHBrowseForFolderA(&info));
  if (!chosen) return false;
  char path[MAX_PATH];
  if (!SHGetPathFromIDListA(chosen.get(), path)) return false;
  chosen_ = path;
  return true;
}

}  // namespace support
