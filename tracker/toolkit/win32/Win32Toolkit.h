#pragma once
// The toolkit on real windows. Forms get their windows on first show; the
// program's one loop (run) waits for window messages, wake() and the
// client's next due time, and never nests.
//
// Forms and controls may be destroyed before or after the toolkit: each side
// tells the other (ControlPeer::controlGone, detaching peers).

#include <memory>
#include <string>

#include "toolkit/Toolkit.h"

namespace qz::toolkit {

class Win32Toolkit : public Toolkit {
 public:
  Win32Toolkit();
  ~Win32Toolkit() override;
  Win32Toolkit(const Win32Toolkit&) = delete;
  Win32Toolkit& operator=(const Win32Toolkit&) = delete;

  void show(Form& form) override;
  void hide(Form& form) override;
  MsgResult messageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                       MsgIcon icon) override;
  std::string inputBox(const std::string& prompt, const std::string& title,
                       const std::string& defaultText) override;
  std::string fileDialog(const FileDialogRequest& request) override;
  void popupMenu(MenuItem& menu) override;
  bool shellOpen(const std::string& path) override;
  void beep() override;
  std::uint32_t keyboardLayout() override;
  ScreenSize screenSize() override;
  int usableClientHeight() override;
  std::string programFolder() override;
  std::string programFile(const std::string& relative) override;
  int run(LoopClient& client) override;
  void wake() override;
  void quit(int exitCode) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qz::toolkit
