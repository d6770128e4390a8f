#include "Win32Ui.h"

#include "Win32Wizard.h"
#include "resource.h"
#include "setup/package/Messages.h"

#include <commctrl.h>

namespace setup {

namespace {

// What a closing dialog starts with: its caption and the installer's icon.
struct DialogStart {
  HINSTANCE instance;
  const String* title;
};

void decorate(HWND window, HINSTANCE instance, const String& title) {
  SetWindowTextA(window, title.c_str());
  HANDLE large = LoadImageA(instance, MAKEINTRESOURCEA(IDI_INSTALLER), IMAGE_ICON,
                            GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_SHARED);
  HANDLE small = LoadImageA(instance, MAKEINTRESOURCEA(IDI_INSTALLER), IMAGE_ICON,
                            GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED);
  SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
  SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

INT_PTR CALLBACK restartProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const DialogStart* start = reinterpret_cast<const DialogStart*>(lParam);
    decorate(window, start->instance, *start->title);
    CheckRadioButton(window, IDC_RESTART_YES, IDC_RESTART_NO, IDC_RESTART_YES);
    // Finish is the only way out: the close box and Escape do nothing.
    EnableMenuItem(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDC_RESTART_FINISH) {
    EndDialog(window, IsDlgButtonChecked(window, IDC_RESTART_YES) == BST_CHECKED);
    return TRUE;
  }
  return message == WM_COMMAND && LOWORD(wParam) == IDCANCEL;
}

INT_PTR CALLBACK finishProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const DialogStart* start = reinterpret_cast<const DialogStart*>(lParam);
    decorate(window, start->instance, *start->title);
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(window, 0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK Win32Ui::progressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    Win32Ui* ui = reinterpret_cast<Win32Ui*>(GetWindowLongPtrA(window, DWLP_USER));
    if (ui) ui->cancelRequested_ = true;
    return TRUE;
  }
  return FALSE;
}

bool Win32Ui::showWizard(Wizard& wizard) { return runWizardSheet(instance_, wizard); }

void Win32Ui::openProgress(const String& title) {
  progress_.reset(CreateDialogParamA(instance_, MAKEINTRESOURCEA(IDD_PROGRESS), nullptr, progressProcedure,
                                     reinterpret_cast<LPARAM>(this)));
  if (!progress_) return;
  decorate(progress_.get(), instance_, title);
  ShowWindow(GetDlgItem(progress_.get(), IDC_PROGRESS_BAR), SW_HIDE);
  ShowWindow(progress_.get(), SW_SHOWNORMAL);
  UpdateWindow(progress_.get());
}

void Win32Ui::setProgressText(const String& text) {
  if (!progress_) return;
  SetDlgItemTextA(progress_.get(), IDC_PROGRESS_TEXT, text.c_str());
  // The long stages that follow handle no messages: show the text now.
  UpdateWindow(progress_.get());
}

void Win32Ui::showProgressBar(int range) {
  if (!progress_) return;
  HWND bar = GetDlgItem(progress_.get(), IDC_PROGRESS_BAR);
  SendMessageA(bar, PBM_SETRANGE32, 0, range);
  SendMessageA(bar, PBM_SETSTEP, 1, 0);
  SendMessageA(bar, PBM_SETPOS, 0, 0);
  ShowWindow(bar, SW_SHOW);
}

void Win32Ui::stepProgress() {
  if (progress_) SendDlgItemMessageA(progress_.get(), IDC_PROGRESS_BAR, PBM_STEPIT, 0, 0);
}

void Win32Ui::handleWaitingMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (progress_ && IsDialogMessageA(progress_.get(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

bool Win32Ui::takeCancelRequest() {
  handleWaitingMessages();
  bool requested = cancelRequested_;
  cancelRequested_ = false;
  return requested;
}

bool Win32Ui::confirmExit(const String& title) {
  return MessageBoxA(progress_.get(), message::kConfirmExit, title.c_str(),
                     MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
}

void Win32Ui::closeProgress() { progress_.reset(); }

bool Win32Ui::restartDialog(const String& title) {
  DialogStart start = {instance_, &title};
  return DialogBoxParamA(instance_, MAKEINTRESOURCEA(IDD_RESTART), nullptr, restartProcedure,
                         reinterpret_cast<LPARAM>(&start)) == TRUE;
}

void Win32Ui::finishDialog(const String& title) {
  DialogStart start = {instance_, &title};
  DialogBoxParamA(instance_, MAKEINTRESOURCEA(IDD_FINISH), nullptr, finishProcedure,
                  reinterpret_cast<LPARAM>(&start));
}

void Win32Ui::showError(const support::Exception& error) { error.show(); }

}  // namespace setup
