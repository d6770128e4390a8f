#pragma once
// A validated number setting: a text field with its up/down control. Every
// accepted value goes through the up/down control (which rounds it) and comes
// back as plain decimal text; a value out of range is refused with the
// field's message and the last valid value returns.

#include <functional>
#include <string>

#include "toolkit/Control.h"
#include "toolkit/Toolkit.h"

namespace qz::fields {

struct FieldRule {
  std::string name;  // the text field's name; the up/down's adds "s"
  int minimum = 0;
  int maximum = 0;
  int initial = 0;
  std::string message;  // shown when a value is refused
  // Fields checked only on Enter or when the focus leaves (the length),
  // so that intermediate keystrokes are not refused.
  bool checkOnCommitOnly = false;
};

class NumberField {
 public:
  NumberField(toolkit::Toolkit& toolkit, FieldRule rule);
  // A field whose up/down control has a name of its own.
  NumberField(toolkit::Toolkit& toolkit, FieldRule rule, std::string upDownName);

  toolkit::TextBox box;
  toolkit::ScrollBar updown;

  int value() const { return lastValid_; }
  const FieldRule& rule() const { return rule_; }

  // Runs before a value is checked; returning false skips the whole check
  // (a song file is being read and writes the fields itself).
  std::function<bool()> shouldCheck;
  // Runs for every change of the text, by the user or the program, before
  // any check.
  std::function<void()> onTextChanged;
  // Runs for every value the user changed, valid or not.
  std::function<void()> onEdited;
  // Runs once an accepted value has become the last valid value.
  std::function<void()> onAccepted;

  // Sets the text as the program (runs the same checks as typing).
  void setText(const std::string& text) { box.setText(text); }
  // The check of the current text: refuse, or accept and follow up.
  void check();
  // Shows a text read from a song file and takes `value` as the last valid
  // value, without the checks and follow-ups of a typed change: whoever puts
  // the song in place applies it.
  void restore(const std::string& text, int value);

 private:
  void upDownChanged();

  toolkit::Toolkit& toolkit_;
  FieldRule rule_;
  int lastValid_;
  bool restoring_ = false;
};

}  // namespace qz::fields
