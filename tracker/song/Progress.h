#pragma once
// Long operations report through this while they run. The main window's
// implementation shows the progress window, suspends the song grid's
// drawing and disables the main window between begin() and end().

#include <string_view>

namespace qz::song {

class Progress {
 public:
  virtual ~Progress() = default;
  virtual void begin(std::string_view caption, int maximum) = 0;
  virtual void advance(int value) = 0;
  virtual void end() = 0;
  // An operation the user may give up shows a Cancel button (and answers
  // Esc); it asks cancelRequested() between its steps. A Cancel pressed
  // counts until the next begin.
  virtual void offerCancel() {}
  virtual bool cancelRequested() const { return false; }
};

// begin() on construction, end() when the scope closes, however it closes.
class ProgressScope {
 public:
  ProgressScope(Progress& p, std::string_view caption, int maximum) : p_(p) { p_.begin(caption, maximum); }
  ~ProgressScope() { p_.end(); }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
  void advance(int value) { p_.advance(value); }

 private:
  Progress& p_;
};

}  // namespace qz::song
