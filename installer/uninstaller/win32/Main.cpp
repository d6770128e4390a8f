// PLUnInst.exe: removes a product setup.exe installed. Its command line is
// the path of the product's uninstall log, unquoted (it may hold spaces).
#include "setup/system/win32/Win32System.h"
#include "uninstaller/Uninstaller.h"

#include <windows.h>

namespace {

using support::String;

class Win32UninstallerUi : public uninstaller::UninstallerUi {
 public:
  bool ask(const String& question, const String& caption) override {
    return MessageBoxA(nullptr, question.c_str(), caption.c_str(),
                       MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
  }

  void tell(const String& text, const String& caption, uninstaller::Icon icon) override {
    UINT style = icon == uninstaller::Icon::Error         ? MB_ICONERROR
                 : icon == uninstaller::Icon::Information ? MB_ICONINFORMATION
                                                          : MB_ICONWARNING;
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | style);
  }

  void showError(const support::Exception& error) override { error.show(); }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int) {
  setup::Win32System system;
  Win32UninstallerUi ui;
  return uninstaller::runUninstaller(system, ui, arguments ? arguments : "");
}
