#pragma once

#include "support/Exception.h"
#include "support/String.h"

// The windows of an installation run: the wizard, the installation progress
// window, its Cancel question, the closing dialogs and the error box.
namespace setup {

using support::String;

class Wizard;

class InstallerUi {
 public:
  virtual ~InstallerUi() = default;

  // Shows the wizard's pages, which change its destination and shortcut
  // choices; true when the user pressed the final button, false when the
  // user cancelled or the wizard could not be shown (said in a warning).
  virtual bool showWizard(Wizard& wizard) = 0;

  virtual void openProgress(const String& title) = 0;
  virtual void setProgressText(const String& text) = 0;
  // Shows the bar with the range 0 to range, stepping by 1.
  virtual void showProgressBar(int range) = 0;
  virtual void stepProgress() = 0;
  // Handles the messages waiting for the progress window; true when Cancel
  // was pressed since the last call.
  virtual bool takeCancelRequest() = 0;
  // "Are you sure you want to exit the installer?"; true for Yes.
  virtual bool confirmExit(const String& title) = 0;
  virtual void closeProgress() = 0;

  // The restart dialog; true when the user chose to restart now.
  virtual bool restartDialog(const String& title) = 0;
  virtual void finishDialog(const String& title) = 0;

  virtual void showError(const support::Exception& error) = 0;
};

}  // namespace setup
