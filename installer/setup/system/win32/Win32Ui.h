#pragma once

#include "setup/engine/InstallerUi.h"
#include "common/win32/Handles.h"

#include <windows.h>

namespace setup {

// The wizard, the installation progress window (dialog 110), its Cancel question, the
// restart (108) and finish (109) dialogs and the error box.
class Win32Ui : public InstallerUi {
 public:
  explicit Win32Ui(HINSTANCE instance) : instance_(instance) {}
  Win32Ui(const Win32Ui&) = delete;
  Win32Ui& operator=(const Win32Ui&) = delete;

  bool showWizard(Wizard& wizard) override;
  void openProgress(const String& title) override;
  void setProgressText(const String& text) override;
  void showProgressBar(int range) override;
  void stepProgress() override;
  bool takeCancelRequest() override;
  bool confirmExit(const String& title) override;
  void closeProgress() override;

  bool restartDialog(const String& title) override;
  void finishDialog(const String& title) override;

  void showError(const support::Exception& error) override;

 private:
  static INT_PTR CALLBACK progressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void handleWaitingMessages();

  HINSTANCE instance_;
  qz::win32::OwnedWindow progress_;  // the progress window while it is open
  bool cancelRequested_ = false;
};

}  // namespace setup
