#include "toolkit/headless/HeadlessToolkit.h"

#include "toolkit/Grid.h"
#include "toolkit/Keys.h"

namespace qz::toolkit {

HeadlessToolkit::HeadlessToolkit() = default;

void HeadlessToolkit::setScreenPixels(int width, int height) { screen_ = {width * 15, height * 15}; }

void HeadlessToolkit::answerMessages(std::vector<MsgResult> answers) {
  for (MsgResult a : answers) messageAnswers_.push_back(a);
}

void HeadlessToolkit::answerInput(std::string text) { inputAnswers_.push_back(std::move(text)); }

void HeadlessToolkit::answerFileDialog(std::string path) { fileAnswers_.push_back(std::move(path)); }

void HeadlessToolkit::show(Form& form) { markVisible(form, true); }

void HeadlessToolkit::hide(Form& form) { markVisible(form, false); }

MsgResult HeadlessToolkit::messageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                                      MsgIcon icon) {
  messages_.push_back({text, title, buttons, icon});
  if (!messageAnswers_.empty()) {
    MsgResult a = messageAnswers_.front();
    messageAnswers_.pop_front();
    return a;
  }
  return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
}

std::string HeadlessToolkit::inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) {
  inputs_.push_back({prompt, title, defaultText});
  if (inputAnswers_.empty()) return "";
  std::string a = inputAnswers_.front();
  inputAnswers_.pop_front();
  return a;
}

std::string HeadlessToolkit::fileDialog(const FileDialogRequest& request) {
  fileDialogs_.push_back(request);
  if (fileAnswers_.empty()) return "";
  std::string a = fileAnswers_.front();
  fileAnswers_.pop_front();
  return a;
}

void HeadlessToolkit::popupMenu(MenuItem& menu) { popups_.push_back(&menu); }

bool HeadlessToolkit::shellOpen(const std::string& path) {
  opened_.push_back(path);
  return shellOpenSucceeds_;
}

std::string HeadlessToolkit::programFile(const std::string& relative) {
  std::string path = programFolder_;
  if (!path.empty() && path.back() != '/') path += '/';
  for (char c : relative) path += c == '\\' ? '/' : c;
  return path;
}

void HeadlessToolkit::pressKey(Form& form, int key) {
  if (form.userDialogKey(key)) return;
  Control* target = form.focused();
  if (!target) {
    form.userKeyDown(key);
    return;
  }
  // The keys that type a character of their own; letters and digits are
  // typed with the controls' user...() methods.
  bool typesCharacter = key == key::Return || key == key::Escape || key == key::Back;
  if (auto* grid = dynamic_cast<Grid*>(target)) {
    grid->userKeyDown(key);
    if (typesCharacter) grid->userChar(key);
    grid->userKeyUp(key);
  } else if (auto* box = dynamic_cast<TextBox*>(target)) {
    box->userKeyDown(key);
    if (typesCharacter) box->userType(key);
  } else {
    target->userKeyDown(key);
  }
}

bool HeadlessToolkit::pump() {
  if (!client_) return quit_;
  // Bounded, so a client that keeps itself due cannot hang a test.
  for (int guard = 0; guard < 100000 && !quit_; ++guard) {
    auto due = client_->nextDueTime();
    bool reached = due && static_cast<std::int32_t>(client_->now() - *due) >= 0;
    if (!woken_ && !reached) break;
    woken_ = false;
    client_->onLoopPass();
  }
  return quit_;
}

int HeadlessToolkit::run(LoopClient& client) {
  client_ = &client;
  woken_ = true;
  return pump() ? exitCode_ : -1;
}

void HeadlessToolkit::quit(int exitCode) {
  quit_ = true;
  exitCode_ = exitCode;
}

}  // namespace qz::toolkit
