#pragma once
// The headless backend: nothing is drawn. Tests act as the user through the
// controls' user...() methods and through this class, script the answers of
// message boxes, input boxes and file dialogs, and read back what was shown.

#include <atomic>
#include <deque>
#include <string>
#include <vector>

#include "toolkit/Toolkit.h"

namespace qz::toolkit {

class HeadlessToolkit : public Toolkit {
 public:
  struct ShownMessage {
    std::string text;
    std::string title;
    MsgButtons buttons;
    MsgIcon icon;
  };
  struct ShownInput {
    std::string prompt;
    std::string title;
    std::string defaultText;
  };

  HeadlessToolkit();

  // ---- what the test sets up
  void setScreenPixels(int width, int height);
  void setProgramFolder(std::string folder) { programFolder_ = std::move(folder); }
  // Answers given to the next message boxes, in order; without one, a box is
  // answered with its first button (OK or Yes).
  void answerMessages(std::vector<MsgResult> answers);
  // The next input box returns this text ("" = cancelled).
  void answerInput(std::string text);
  // The next file dialog returns this path ("" = cancelled).
  void answerFileDialog(std::string path);
  void setShellOpenSucceeds(bool ok) { shellOpenSucceeds_ = ok; }
  void setKeyboardLayout(std::uint32_t handle) { keyboardLayout_ = handle; }

  // ---- what the test reads back
  const std::vector<ShownMessage>& messages() const { return messages_; }
  void clearMessages() { messages_.clear(); }
  const std::vector<ShownInput>& inputs() const { return inputs_; }
  const std::vector<FileDialogRequest>& fileDialogs() const { return fileDialogs_; }
  const std::vector<std::string>& openedDocuments() const { return opened_; }
  const std::vector<MenuItem*>& popups() const { return popups_; }
  int beeps() const { return beeps_; }
  bool quitRequested() const { return quit_; }
  int exitCode() const { return exitCode_; }

  // A key pressed and released while `form` has the keyboard, as the screen
  // delivers it: Enter and Esc go to the form's buttons unless the focused
  // control keeps them; any other key (or one the form leaves) reaches the
  // focused control as key down, the typed character (Enter, Esc and
  // Backspace are characters too) and key up.
  void pressKey(Form& form, int key);

  // Runs loop passes until nothing is pending: a wake, or a due time the
  // client's clock has reached. Returns whether quit() was called.
  bool pump();

  // ---- Toolkit
  void show(Form& form) override;
  void hide(Form& form) override;
  MsgResult messageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                       MsgIcon icon) override;
  std::string inputBox(const std::string& prompt, const std::string& title,
                       const std::string& defaultText) override;
  std::string fileDialog(const FileDialogRequest& request) override;
  void popupMenu(MenuItem& menu) override;
  bool shellOpen(const std::string& path) override;
  void beep() override { ++beeps_; }
  std::uint32_t keyboardLayout() override { return keyboardLayout_; }
  ScreenSize screenSize() override { return screen_; }
  int usableClientHeight() override { return usableHeight_; }
  void setUsableClientHeight(int pixels) { usableHeight_ = pixels; }
  std::string programFolder() override { return programFolder_; }
  std::string programFile(const std::string& relative) override;
  // Remembers the client and runs pending passes; returns the exit code once
  // quit() was called, or -1 while the program keeps running.
  int run(LoopClient& client) override;
  void wake() override { woken_ = true; }
  void quit(int exitCode) override;

 private:
  ScreenSize screen_{1024 * 15, 768 * 15};
  int usableHeight_ = 100000;  // no limit unless a test sets one
  std::string programFolder_ = ".";
  std::deque<MsgResult> messageAnswers_;
  std::deque<std::string> inputAnswers_;
  std::deque<std::string> fileAnswers_;
  bool shellOpenSucceeds_ = true;
  std::uint32_t keyboardLayout_ = 0x04090409;  // US English

  std::vector<ShownMessage> messages_;
  std::vector<ShownInput> inputs_;
  std::vector<FileDialogRequest> fileDialogs_;
  std::vector<std::string> opened_;
  std::vector<MenuItem*> popups_;
  int beeps_ = 0;

  LoopClient* client_ = nullptr;
  std::atomic<bool> woken_{false};  // set from MIDI threads too
  bool quit_ = false;
  int exitCode_ = 0;
};

}  // namespace qz::toolkit
