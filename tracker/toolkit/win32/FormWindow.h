#pragma once
// The screen side of a form: its top-level window, the peers of its controls
// and its menu bar. Child notifications (WM_COMMAND, WM_NOTIFY, scrolling,
// colours, owner drawing) arrive here and go to the peer that sent them.
#include <windows.h>

#include <memory>
#include <vector>

#include "toolkit/Form.h"
#include "toolkit/win32/Handles.h"
#include "toolkit/win32/Look.h"
#include "toolkit/win32/MenuBuilder.h"
#include "toolkit/win32/Peer.h"

namespace qz::toolkit::win32 {

class FormWindow : public ControlPeer {
 public:
  // Creates the window (hidden) and every control of the form. `quitting`
  // tells whether the program has asked the loop to end.
  FormWindow(const Look& look, Form& form, HWND owner, const bool& quitting);
  ~FormWindow() override;
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  // The program's icon resource, which the forms' window class shows.
  static constexpr int kProgramIconId = 1;
  static void registerClass(HINSTANCE instance);

  HWND hwnd() const { return window_.get(); }
  Form* form() const { return form_; }
  const Look& look() const { return look_; }

  void show();
  void hide();
  bool shownOnScreen() const { return hwnd() && IsWindowVisible(hwnd()); }

  void changed(Change what) override;
  void controlGone() override;

  // A frame was shown, hidden, enabled or disabled: so were its contents.
  void refreshContainedStates();

  // While a control validates its leaving, the form remembers it as the one
  // to give the focus back to (a message box may take the focus meanwhile).
  void beginValidation(HWND control) { validating_ = control; }
  void endValidation() { validating_ = nullptr; }

 private:
  static HICON programIcon(HINSTANCE instance, int metricX, int metricY);
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam);
  void createControls();
  void orderFrames();
  void applyClientSize();
  void placeOnScreen();
  void syncMenu();
  void setEnabled(bool enabled);
  void focusInitialControl();
  void onActivate(bool active);
  Peer* peerById(int id) const;
  Peer* peerByWindow(HWND child) const;

  const Look& look_;
  const bool& quitting_;
  Form* form_;
  OwnedWindow window_;
  HWND owner_ = nullptr;
  std::vector<std::unique_ptr<Peer>> peers_;  // index = control id - kFirstControlId
  MenuCommands menuCommands_;
  HMENU menuBar_ = nullptr;  // the bar the window shows: the window destroys it
  bool menuSyncPending_ = false;
  bool placed_ = false;
  HWND savedFocus_ = nullptr;
  HWND validating_ = nullptr;
};

}  // namespace qz::toolkit::win32
