// The validated number fields side by side, the five of the settings panel
// and the count-in field of the realtime record dialog: what a user types or
// pastes, and what each field shows and keeps afterwards.
#include <gtest/gtest.h>

#include "TrackerFixture.h"
#include "toolkit/Keys.h"

namespace qz::test {
namespace {

enum class Entry {
  Typed,      // keystroke by keystroke over the selected whole text
  Appended,   // keystrokes added at the end of the text there
  Pasted,     // the whole text at once
  Committed,  // typed, then Enter (the length field checks only then)
};

struct FieldCase {
  const char* field;
  const char* startText;  // pasted first, "" for the design value
  Entry entry;
  const char* text;
  const char* shownAfter;
  int valueAfter;
  const char* message;  // "" for none
};

std::ostream& operator<<(std::ostream& os, const FieldCase& c) {
  return os << c.field << " " << c.startText << " + " << c.text;
}

class Fields : public ::testing::Test {
 protected:
  void SetUp() override {
    f.start();
    // The default velocity can be typed into only while "Rec velocity" is off.
    f.main().settings.recordVelocity.userClick();
  }
  fields::NumberField& field(const std::string& name) {
    edit::SettingsPanel& s = f.main().settings;
    for (fields::NumberField* n : {&s.tempo, &s.linesPerBeat, &s.length, &s.recordStep, &s.defaultVelocity}) {
      if (n->rule().name == name) return *n;
    }
    return f.tracker->realtimeDialog().beatsBeforeStart;
  }
  TrackerFixture f;
};

class FieldValidation : public Fields, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldValidation, RefusesOutOfRangeAndKeepsTheLastValidValue) {
  const FieldCase& c = GetParam();
  fields::NumberField& n = field(c.field);
  if (*c.startText) {
    n.setText(c.startText);
    if (n.rule().checkOnCommitOnly) n.check();
  }
  f.ui.clearMessages();
  switch (c.entry) {
    case Entry::Typed:
      n.box.userTypeText(c.text);
      break;
    case Entry::Appended:
      for (const char* p = c.text; *p; ++p) n.box.userType(*p);
      break;
    case Entry::Pasted:
      n.box.userEdited(c.text);
      break;
    case Entry::Committed:
      n.box.userTypeText(c.text);
      EXPECT_TRUE(f.ui.messages().empty()) << "nothing is checked before Enter";
      n.box.userType(toolkit::key::Return);
      break;
  }
  EXPECT_EQ(n.box.text(), c.shownAfter);
  EXPECT_EQ(n.value(), c.valueAfter);
  EXPECT_EQ(n.updown.value(), c.valueAfter);
  if (*c.message) {
    ASSERT_FALSE(f.ui.messages().empty());
    EXPECT_EQ(f.ui.messages().back().text, c.message);
    EXPECT_EQ(f.ui.messages().back().icon, toolkit::MsgIcon::Critical);
  } else {
    EXPECT_TRUE(f.ui.messages().empty()) << f.ui.messages()[0].text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldValidation,
    ::testing::Values(
        // BPM 30, then 300 and 3000 by typing zeros at the end.
        FieldCase{"tempo", "30", Entry::Appended, "0", "300", 300, ""},
        FieldCase{"tempo", "300", Entry::Appended, "0", "300", 300, "Invalid value (30-300)"},
        // The first keystroke over a selected 120 is refused at once.
        FieldCase{"tempo", "", Entry::Typed, "2", "120", 120, "Invalid value (30-300)"},
        FieldCase{"tempo", "", Entry::Pasted, "abc", "120", 120, "Invalid value (30-300)"},
        FieldCase{"linesPerBeat", "", Entry::Pasted, "2.5", "2", 2, ""},
        FieldCase{"linesPerBeat", "", Entry::Typed, "9", "4", 4, "Invalid value (1-8)"},
        FieldCase{"linesPerBeat", "", Entry::Pasted, "&h8", "8", 8, ""},
        FieldCase{"length", "", Entry::Committed, "3000", "3000", 3000, ""},
        FieldCase{"length", "", Entry::Committed, "1", "64", 64, "Invalid value (2-10000)"},
        FieldCase{"length", "", Entry::Committed, "10001", "64", 64, "Invalid value (2-10000)"},
        FieldCase{"recordStep", "", Entry::Typed, "0", "0", 0, ""},
        FieldCase{"recordStep", "", Entry::Typed, "16", "16", 16, ""},
        FieldCase{"recordStep", "", Entry::Typed, "17", "1", 1, "Invalid value (0-16)"},
        FieldCase{"recordStep", "", Entry::Pasted, "x", "0", 0, ""},  // no number counts as 0
        FieldCase{"defaultVelocity", "", Entry::Typed, "0", "127", 127, "Invalid value (1-127)"},
        FieldCase{"defaultVelocity", "", Entry::Typed, "64", "64", 64, ""},
        FieldCase{"beatsBeforeStart", "", Entry::Typed, "8", "8", 8, ""},
        FieldCase{"beatsBeforeStart", "", Entry::Typed, "9", "0", 0, "Invalid value (0-8)"},
        FieldCase{"beatsBeforeStart", "3", Entry::Pasted, "-1", "3", 3, "Invalid value (0-8)"}));

struct UpDownCase {
  const char* field;
  int minimum, maximum, start;
};

class UpDownControl : public Fields, public ::testing::WithParamInterface<UpDownCase> {};

TEST_P(UpDownControl, StepsByOneWithinItsRangeAndWritesTheField) {
  const UpDownCase& c = GetParam();
  fields::NumberField& n = field(c.field);
  EXPECT_EQ(n.updown.value(), c.start);
  const int inward = c.start > c.minimum ? -1 : +1;
  n.updown.userStep(inward);
  EXPECT_EQ(n.box.text(), std::to_string(c.start + inward));
  EXPECT_EQ(n.value(), c.start + inward);
  n.updown.setValue(c.maximum);
  n.updown.userStep(+1);
  EXPECT_EQ(n.box.text(), std::to_string(c.maximum));
  EXPECT_EQ(n.value(), c.maximum);
  n.updown.setValue(c.minimum);
  n.updown.userStep(-1);
  EXPECT_EQ(n.box.text(), std::to_string(c.minimum));
  EXPECT_EQ(n.value(), c.minimum);
  EXPECT_TRUE(f.ui.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, UpDownControl,
    ::testing::Values(UpDownCase{"tempo", 30, 300, 120}, UpDownCase{"linesPerBeat", 1, 8, 4},
                      UpDownCase{"length", 2, 10000, 64}, UpDownCase{"recordStep", 0, 16, 1},
                      UpDownCase{"defaultVelocity", 1, 127, 127}, UpDownCase{"beatsBeforeStart", 0, 8, 0}));

}  // namespace
}  // namespace qz::test
