#include "Win32Wizard.h"

#include "resource.h"
#include "support/FolderBrowser.h"
#include "common/win32/Handles.h"
#include "setup/package/Messages.h"

#include <commctrl.h>
#include <prsht.h>
#include <shellapi.h>

namespace setup {

namespace {

// The sheet's own buttons.
constexpr int kBackButton = 0x3023;
constexpr int kFinishButton = 0x3025;

constexpr const char* kHyperlinkClass = "BitmapHyperlink";
constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT kHoverCheckMilliseconds = 100;

String makerAddress(HINSTANCE instance) {
  char address[256] = "";
  LoadStringA(instance, IDS_MAKER_ADDRESS, address, sizeof address);
  return address;
}

// The hyperlink picture: bitmap 107, the maker's address as its tooltip, a
// blue frame while the pointer is over it, the address opened on a click.
struct Hyperlink {
  qz::win32::OwnedBitmap picture;
  SIZE size = {};
  bool hover = false;
  String address;
};

Hyperlink* hyperlinkOf(HWND window) {
  return reinterpret_cast<Hyperlink*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void createHyperlink(HWND window, HINSTANCE instance) {
  Hyperlink* link = new Hyperlink;
  link->address = makerAddress(instance);
  link->picture.reset(static_cast<HBITMAP>(
      LoadImageA(instance, MAKEINTRESOURCEA(IDB_HYPERLINK), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS)));
  BITMAP info = {};
  if (link->picture && GetObjectA(link->picture.get(), sizeof info, &info)) {
    link->size.cx = info.bmWidth;
    link->size.cy = info.bmHeight;
    SetWindowPos(window, nullptr, 0, 0, info.bmWidth, info.bmHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(link));

  HWND tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, instance, nullptr);
  if (!tooltip) return;
  TOOLINFOA tool = {};
  tool.cbSize = TTTOOLINFOA_V1_SIZE;  // understood by every version of the common controls
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = window;
  tool.hinst = instance;
  tool.lpszText = const_cast<char*>(link->address.c_str());
  GetClientRect(window, &tool.rect);
  SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void paintHyperlink(HWND window, const Hyperlink& link) {
  qz::win32::PaintScope paint(window);
  HDC screen = paint.dc();
  if (link.picture) {
    qz::win32::MemoryDc memory(CreateCompatibleDC(screen));
    qz::win32::SelectedObject picture(memory.get(), link.picture.get());
    BitBlt(screen, 0, 0, link.size.cx, link.size.cy, memory.get(), 0, 0, SRCCOPY);
  }
  if (link.hover) {
    RECT client;
    GetClientRect(window, &client);
    qz::win32::OwnedPen blue(CreatePen(PS_SOLID, 1, RGB(0, 0, 255)));
    qz::win32::SelectedObject pen(screen, blue.get());
    qz::win32::SelectedObject brush(screen, GetStockObject(HOLLOW_BRUSH));
    Rectangle(screen, client.left, client.top, client.right, client.bottom);
  }
}

LRESULT CALLBACK hyperlinkProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Hyperlink* link = hyperlinkOf(window);
  switch (message) {
    case WM_CREATE:
      createHyperlink(window, reinterpret_cast<CREATESTRUCTA*>(lParam)->hInstance);
      return 0;
    case WM_PAINT:
      if (!link) break;
      paintHyperlink(window, *link);
      return 0;
    case WM_MOUSEMOVE:
      if (link && !link->hover) {
        link->hover = true;
        SetTimer(window, kHoverTimer, kHoverCheckMilliseconds, nullptr);
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case WM_TIMER: {
      // The pointer may leave without a move over this window being seen.
      POINT pointer;
      RECT area;
      GetCursorPos(&pointer);
      GetWindowRect(window, &area);
      if (link && !PtInRect(&area, pointer)) {
        link->hover = false;
        KillTimer(window, kHoverTimer);
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      RECT client;
      GetClientRect(window, &client);
      if (link && PtInRect(&client, at))
        ShellExecuteA(GetParent(window), "open", link->address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
      return 0;
    }
    case WM_DESTROY:
      KillTimer(window, kHoverTimer);
      if (link) {
        delete link;
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      }
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool registerHyperlinkClass(HINSTANCE instance) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = hyperlinkProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(instance, MAKEINTRESOURCEA(IDC_HYPERLINK_POINTER));
  windowClass.lpszClassName = kHyperlinkClass;
  return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// What each page's dialog procedure works on.
struct Page {
  Wizard* wizard;
  WizardPage which;
};

void centreOnScreen(HWND sheet) {
  RECT window;
  GetWindowRect(sheet, &window);
  int left = (GetSystemMetrics(SM_CXSCREEN) - (window.right - window.left)) / 2;
  int top = (GetSystemMetrics(SM_CYSCREEN) - (window.bottom - window.top)) / 2;
  SetWindowPos(sheet, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool licenceAgreed(HWND page) { return IsDlgButtonChecked(page, IDC_LICENCE_AGREE) == BST_CHECKED; }

void offerButtons(HWND page, const Page& context) {
  HWND sheet = GetParent(page);
  PageButtons offered = context.wizard->buttonsWhenActive(context.which, licenceAgreed(page));
  DWORD flags = offered.backShown ? PSWIZB_BACK : 0;
  if (offered.finish)
    flags |= offered.forwardEnabled ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH;
  else if (offered.forwardEnabled)
    flags |= PSWIZB_NEXT;
  SendMessageA(sheet, PSM_SETWIZBUTTONS, 0, flags);
  ShowWindow(GetDlgItem(sheet, kBackButton), offered.backShown ? SW_SHOW : SW_HIDE);
}

void initialisePage(HWND page, Page& context) {
  Wizard& wizard = *context.wizard;
  HWND sheet = GetParent(page);
  switch (context.which) {
    case WizardPage::Welcome:
      SetDlgItemTextA(page, IDC_WELCOME_TEXT, wizard.welcomeText().c_str());
      if (wizard.finishReadsInstall()) SetDlgItemTextA(sheet, kFinishButton, "&Install");
      break;
    case WizardPage::Licence:
      SetDlgItemTextA(page, IDC_LICENCE_TEXT, wizard.licenceText().c_str());
      CheckRadioButton(page, IDC_LICENCE_AGREE, IDC_LICENCE_DISAGREE, IDC_LICENCE_DISAGREE);
      break;
    case WizardPage::Destination:
      SendDlgItemMessageA(page, IDC_DESTINATION, EM_LIMITTEXT, kLongestDestination, 0);
      SetDlgItemTextA(page, IDC_DESTINATION, wizard.destination().c_str());
      SetDlgItemTextA(page, IDC_DESTINATION_TEXT, wizard.destinationText().c_str());
      break;
    case WizardPage::Shortcuts:
      CheckDlgButton(page, IDC_PROGRAMS_SHORTCUT,
                     wizard.choices().programsMenu ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(page, IDC_DESKTOP_SHORTCUT, wizard.choices().desktop ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(page, IDC_STARTUP_SHORTCUT, wizard.choices().startup ? BST_CHECKED : BST_UNCHECKED);
      SetDlgItemTextA(page, IDC_SHORTCUTS_TEXT, wizard.shortcutsText().c_str());
      SetDlgItemTextA(page, IDC_STARTUP_SHORTCUT, wizard.startupShortcutCaption().c_str());
      break;
  }
  if (wizard.takeCentring()) centreOnScreen(sheet);
}

String typedDestination(HWND page) {
  char typed[kLongestDestination + 1] = "";
  GetDlgItemTextA(page, IDC_DESTINATION, typed, sizeof typed);
  return typed;
}

void browseForDestination(HWND page) {
  support::FolderBrowser browser(message::kChooseDestination, typedDestination(page), page);
  if (browser.browse()) SetDlgItemTextA(page, IDC_DESTINATION, browser.chosen().c_str());
}

// Leaving forward: the destination page shows the folder as it will be
// used, and keeps the user there, saying why, while the wizard refuses it.
// Returns whether the page may be left.
bool mayLeave(HWND page, Page& context) {
  if (context.which != WizardPage::Destination) return true;
  String typed = typedDestination(page);
  DestinationChoice choice = context.wizard->leaveDestination(typed);
  if (choice.shown != typed) SetDlgItemTextA(page, IDC_DESTINATION, choice.shown.c_str());
  if (!choice.message.isEmpty()) {
    MessageBoxA(GetParent(page), choice.message.c_str(), context.wizard->title().c_str(),
                MB_OK | MB_ICONWARNING);
    SetFocus(GetDlgItem(page, IDC_DESTINATION));
  }
  return choice.leave;
}

INT_PTR answer(HWND page, LONG_PTR result) {
  SetWindowLongPtrA(page, DWLP_MSGRESULT, result);
  return TRUE;
}

INT_PTR handleNotice(HWND page, Page& context, const NMHDR& notice) {
  switch (notice.code) {
    case PSN_SETACTIVE:
      offerButtons(page, context);
      return answer(page, 0);
    case PSN_WIZNEXT:
      return answer(page, mayLeave(page, context) ? 0 : -1);
    case PSN_WIZFINISH:
      return answer(page, mayLeave(page, context) ? FALSE : TRUE);
    case PSN_QUERYCANCEL: {
      int choice = MessageBoxA(GetParent(page), message::kConfirmExit, context.wizard->title().c_str(),
                               MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION);
      return answer(page, choice == IDYES ? FALSE : TRUE);
    }
  }
  return FALSE;
}

void handleCommand(HWND page, Page& context, int control) {
  ShortcutChoices& choices = context.wizard->choices();
  switch (control) {
    case IDC_LICENCE_AGREE:
    case IDC_LICENCE_DISAGREE:
      offerButtons(page, context);
      break;
    case IDC_BROWSE:
      browseForDestination(page);
      break;
    case IDC_PROGRAMS_SHORTCUT:
      choices.programsMenu = !choices.programsMenu;
      break;
    case IDC_DESKTOP_SHORTCUT:
      choices.desktop = !choices.desktop;
      break;
    case IDC_STARTUP_SHORTCUT:
      choices.startup = !choices.startup;
      break;
  }
}

INT_PTR CALLBACK pageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    Page* context = reinterpret_cast<Page*>(reinterpret_cast<PROPSHEETPAGEA*>(lParam)->lParam);
    SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
    initialisePage(page, *context);
    return TRUE;
  }
  Page* context = reinterpret_cast<Page*>(GetWindowLongPtrA(page, DWLP_USER));
  if (!context) return FALSE;
  switch (message) {
    case WM_NOTIFY:
      return handleNotice(page, *context, *reinterpret_cast<NMHDR*>(lParam));
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) handleCommand(page, *context, LOWORD(wParam));
      return FALSE;
    case WM_CTLCOLORSTATIC:
      // The read-only licence box reads like a page of text: on white.
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(page, IDC_LICENCE_TEXT)) {
        SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
      }
      return FALSE;
  }
  return FALSE;
}

// The sheet gets a system menu, and with it a close box, before it is made.
int CALLBACK sheetEvent(HWND, UINT event, LPARAM data) {
  if (event != PSCB_PRECREATE || !data) return 0;
  WORD* words = reinterpret_cast<WORD*>(data);
  bool extended = words[1] == 0xFFFF;  // version, signature, help id, extended style, style
  DWORD* style = extended ? reinterpret_cast<DWORD*>(words + 6) : reinterpret_cast<DWORD*>(words);
  *style |= WS_SYSMENU;
  return 0;
}

}  // namespace

bool runWizardSheet(HINSTANCE instance, Wizard& wizard) {
  if (!registerHyperlinkClass(instance)) {
    MessageBoxA(nullptr, message::kHyperlinkClassFailed, wizard.title().c_str(), MB_OK | MB_ICONWARNING);
    return false;
  }
  const std::vector<WizardPage>& pages = wizard.pages();
  std::vector<Page> contexts;
  for (WizardPage which : pages) contexts.push_back({&wizard, which});
  std::vector<PROPSHEETPAGEA> sheetPages(pages.size());
  for (std::size_t index = 0; index < pages.size(); ++index) {
    PROPSHEETPAGEA& sheetPage = sheetPages[index];
    sheetPage.dwSize = sizeof sheetPage;
    sheetPage.dwFlags = PSP_USETITLE;
    sheetPage.hInstance = instance;
    sheetPage.pszTemplate = MAKEINTRESOURCEA(static_cast<int>(pages[index]));
    sheetPage.pfnDlgProc = pageProcedure;
    sheetPage.pszTitle = wizard.title().c_str();
    sheetPage.lParam = reinterpret_cast<LPARAM>(&contexts[index]);
  }
  PROPSHEETHEADERA sheet = {};
  sheet.dwSize = sizeof sheet;
  sheet.dwFlags = PSH_WIZARD | PSH_PROPSHEETPAGE | PSH_USEICONID | PSH_USECALLBACK;
  sheet.hInstance = instance;
  sheet.pszIcon = MAKEINTRESOURCEA(IDI_INSTALLER);
  sheet.pszCaption = wizard.title().c_str();
  sheet.nPages = static_cast<UINT>(sheetPages.size());
  sheet.ppsp = sheetPages.data();
  sheet.pfnCallback = sheetEvent;
  INT_PTR result = PropertySheetA(&sheet);
  if (result < 0) {
    MessageBoxA(nullptr, message::kPropertySheetFailed, wizard.title().c_str(), MB_OK | MB_ICONWARNING);
    return false;
  }
  return result > 0;
}

}  // namespace setup
