#pragma once

#include "String.h"

namespace support {

// The system's folder selection dialog: file-system folders only, OK
// enabled only while the selected item is one. Windows only.
class FolderBrowser {
 public:
  // owner is the window (a HWND) the dialog belongs to.
  FolderBrowser(const String& title, const String& initialFolder, void* owner)
      : title_(title), initialFolder_(initialFolder), owner_(owner) {}

  // Shows the dialog; true when the user chose a folder, then in chosen().
  bool browse();
  const String& chosen() const { return chosen_; }

 private:
  String title_;
  String initialFolder_;
  void* owner_;
  String chosen_;
};

}  // namespace support
