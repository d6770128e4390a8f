#pragma once

#include "setup/engine/Wizard.h"

#include <windows.h>

namespace setup {

// The wizard as a property sheet in wizard mode over the page dialogs
// 101 to 104; true when the user pressed the final button. Failures to
// show it are said in a warning box and count as not proceeding.
bool runWizardSheet(HINSTANCE instance, Wizard& wizard);

}  // namespace setup
