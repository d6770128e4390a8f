#include "toolkit/win32/InputDialog.h"

#include <cstdint>
#include <vector>

namespace qz::toolkit::win32 {

namespace {

constexpr int kPromptId = 100;
constexpr int kFieldId = 101;

// Class atoms of the predefined control classes in a dialog template.
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;

// Writes a DLGTEMPLATE with its items: WORD-sized fields, wide strings,
// each item aligned on a DWORD.
class TemplateWriter {
 public:
  void dialog(DWORD style, int items, short cx, short cy, const wchar_t* font, WORD pointSize) {
    dword(style);
    dword(0);  // extended style
    word(static_cast<WORD>(items));
    word(0);
    word(0);  // x, y: DS_CENTER places it
    word(static_cast<WORD>(cx));
    word(static_cast<WORD>(cy));
    word(0);  // no menu
    word(0);  // default class
    word(0);  // empty title, set at initialisation
    word(pointSize);
    text(font);
  }
  void item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classAtom,
            const wchar_t* caption) {
    align();
    dword(style | WS_CHILD | WS_VISIBLE);
    dword(0);
    word(static_cast<WORD>(x));
    word(static_cast<WORD>(y));
    word(static_cast<WORD>(cx));
    word(static_cast<WORD>(cy));
    word(id);
    word(0xFFFF);
    word(classAtom);
    text(caption);
    word(0);  // no creation data
  }
  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void word(WORD w) { words_.push_back(w); }
  void dword(DWORD d) {
    word(LOWORD(d));
    word(HIWORD(d));
  }
  void text(const wchar_t* s) {
    for (; *s; ++s) word(static_cast<WORD>(*s));
    word(0);
  }
  void align() {
    if (words_.size() % 2) word(0);
  }
  std::vector<WORD> words_;  // WORD storage keeps the start DWORD-aligned
};

struct DialogState {
  const std::string* prompt;
  const std::string* title;
  const std::string* defaultText;
  std::string answer;
};

INT_PTR CALLBACK inputDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* state = reinterpret_cast<DialogState*>(lParam);
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      SetWindowTextA(dialog, state->title->c_str());
      SetDlgItemTextA(dialog, kPromptId, state->prompt->c_str());
      SetDlgItemTextA(dialog, kFieldId, state->defaultText->c_str());
      HWND field = GetDlgItem(dialog, kFieldId);
      SendMessageA(field, EM_SETSEL, 0, -1);
      SetFocus(field);
      return FALSE;  // the focus was set here
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
        HWND field = GetDlgItem(dialog, kFieldId);
        int length = GetWindowTextLengthA(field);
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        int copied = GetWindowTextA(field, text.data(), length + 1);
        text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
        state->answer = text;
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

std::optional<std::string> runInputDialog(HWND owner, HINSTANCE instance, const std::string& prompt,
                                          const std::string& title, const std::string& defaultText) {
  // Dialog units: prompt at the top left, the buttons at the right, the
  // field across the bottom. The field comes first so it gets the focus and
  // leads the tab order.
  TemplateWriter t;
  t.dialog(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 4, 250, 82,
           L"MS Shell Dlg", 8);
  t.item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 61, 236, 14, kFieldId, kEditAtom, L"");
  t.item(BS_DEFPUSHBUTTON | WS_TABSTOP, 190, 7, 53, 14, IDOK, kButtonAtom, L"OK");
  t.item(BS_PUSHBUTTON | WS_TABSTOP, 190, 25, 53, 14, IDCANCEL, kButtonAtom, L"Cancel");
  t.item(SS_LEFT | SS_NOPREFIX, 7, 7, 176, 50, kPromptId, kStaticAtom, L"");

  DialogState state{&prompt, &title, &defaultText, {}};
  INT_PTR result =
      DialogBoxIndirectParamA(instance, t.get(), owner, inputDialogProc, reinterpret_cast<LPARAM>(&state));
  if (result != IDOK) return std::nullopt;
  return state.answer;
}

}  // namespace qz::toolkit::win32
