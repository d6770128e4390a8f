// Enter and Esc in a form, as in a dialog: the default and cancel buttons,
// and the controls that keep Enter for themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/Control.h"
#include "toolkit/Form.h"
#include "toolkit/Grid.h"
#include "toolkit/Keys.h"
#include "toolkit/headless/HeadlessToolkit.h"

namespace qz::toolkit {
namespace {

// A small dialog: a field, a grid, "Ok" and "Cancel"; every reaction is
// written down in `log`.
class FormKeys : public ::testing::Test {
 protected:
  FormKeys() {
    form.add(field);
    form.add(table);
    form.add(ok);
    form.add(cancel);
    ok.onClick = [this] { log.push_back("ok"); };
    cancel.onClick = [this] { log.push_back("cancel"); };
    form.onClose = [this] { log.push_back("close"); };
    table.onValidate = [this](bool& keep) {
      log.push_back("table leaves");
      keep = tableKeepsFocus;
    };
  }

  void makeDialog() {
    form.setDefaultButton(&ok);
    form.setCancelButton(&cancel);
  }

  HeadlessToolkit ui;
  Form form{"dialog"};
  TextBox field{"field"};
  Grid table{"table"};
  Button ok{"ok"};
  Button cancel{"cancel"};
  std::vector<std::string> log;
  bool tableKeepsFocus = false;
};

using Log = std::vector<std::string>;

TEST_F(FormKeys, WithoutButtonsEnterAndEscStayWithTheFocusedControl) {
  std::vector<int> keysSeen;
  form.onKeyDown = [&](int key) { keysSeen.push_back(key); };
  table.userFocus();
  EXPECT_FALSE(form.userDialogKey(key::Return));
  EXPECT_FALSE(form.userDialogKey(key::Escape));
  ui.pressKey(form, key::Escape);
  EXPECT_EQ(keysSeen, std::vector<int>{key::Escape});
  EXPECT_TRUE(log.empty());
}

TEST_F(FormKeys, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
  makeDialog();
  field.userFocus();
  ui.pressKey(form, key::Return);
  ui.pressKey(form, key::Escape);
  EXPECT_EQ(log, (Log{"ok", "cancel"}));

  // A focused button takes Enter itself, as in any dialog.
  cancel.userFocus();
  ui.pressKey(form, key::Return);
  EXPECT_EQ(log.back(), "cancel");

  // Nothing happens in a disabled window, nor with a disabled default button.
  log.clear();
  field.userFocus();
  form.setEnabled(false);
  ui.pressKey(form, key::Return);
  ui.pressKey(form, key::Escape);
  form.setEnabled(true);
  ok.setEnabled(false);
  ui.pressKey(form, key::Return);
  EXPECT_TRUE(log.empty());
}

TEST_F(FormKeys, EscCanDoWhatTheCloseBoxDoes) {
  form.setEscapeCloses(true);
  EXPECT_TRUE(form.answersKey(key::Escape));
  EXPECT_FALSE(form.answersKey(key::Return));
  ui.pressKey(form, key::Escape);
  EXPECT_EQ(log, Log{"close"});
  // A cancel button goes first.
  form.setCancelButton(&cancel);
  ui.pressKey(form, key::Escape);
  EXPECT_EQ(log, (Log{"close", "cancel"}));
}

// Enter takes the focus from the focused control as a click on "Ok" would:
// its validation runs first and may keep the dialog from going on.
TEST_F(FormKeys, TheFocusedControlValidatesBeforeTheDefaultButton) {
  makeDialog();
  table.userFocus();
  ui.pressKey(form, key::Return);
  EXPECT_EQ(log, (Log{"table leaves", "ok"}));
  log.clear();
  tableKeepsFocus = true;
  ui.pressKey(form, key::Return);
  EXPECT_EQ(log, Log{"table leaves"});
}

TEST_F(FormKeys, ControlsThatReadTypedCharactersKeepEnter) {
  makeDialog();
  std::vector<int> fieldChars, tableChars;
  field.onKeyPress = [&](int& ch) {
    fieldChars.push_back(ch);
    if (ch == key::Return) ch = 0;
  };
  table.onKeyPress = [&](int ch) { tableChars.push_back(ch); };
  EXPECT_TRUE(field.ownsEnter());
  EXPECT_TRUE(table.ownsEnter());

  field.userFocus();
  ui.pressKey(form, key::Return);
  table.userFocus();
  ui.pressKey(form, key::Return);
  EXPECT_EQ(fieldChars, std::vector<int>{key::Return});
  EXPECT_EQ(tableChars, std::vector<int>{key::Return});
  EXPECT_TRUE(log.empty()) << log[0];

  // Esc is not theirs: it still cancels.
  ui.pressKey(form, key::Escape);
  EXPECT_EQ(log, Log{"cancel"});
  EXPECT_EQ(tableChars, std::vector<int>{key::Return});
}

}  // namespace
}  // namespace qz::toolkit
