#include <gtest/gtest.h>

#include "toolkit/Control.h"
#include "toolkit/Form.h"
#include "toolkit/headless/HeadlessToolkit.h"

namespace qz::toolkit {
namespace {

TEST(Menu, DisabledEntriesAndDisabledWindowsCannotBeChosen) {
  Form form("f");
  MenuItem& file = form.menuBar().add("&File");
  MenuItem& quit = file.add("Quit");
  int runs = 0;
  quit.onClick = [&] { ++runs; };
  EXPECT_EQ(form.menuBar().find("File"), &file);
  EXPECT_TRUE(quit.userChoose());
  quit.setEnabled(false);
  EXPECT_FALSE(quit.userChoose());
  quit.setEnabled(true);
  file.setVisible(false);
  EXPECT_FALSE(quit.userChoose());
  file.setVisible(true);
  form.setEnabled(false);  // as during long work
  EXPECT_FALSE(quit.userChoose());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(plainCaption("Save &as && more"), "Save as & more");
}

TEST(Controls, ProgrammaticChangesRaiseTheSameEventsAsTheUser) {
  TextBox box("t");
  int changes = 0;
  box.onChange = [&] { ++changes; };
  box.setText("12");
  box.userEdited("123");
  box.setText("123");  // unchanged: no event
  EXPECT_EQ(changes, 2);

  ScrollBar s("s", ScrollBar::Orientation::UpDown);
  s.setRange(1, 8);
  int moved = 0;
  s.onChange = [&] { ++moved; };
  s.setValue(20);
  EXPECT_EQ(s.value(), 8);
  s.userStep(+1);  // at the top already
  s.userStep(-1);
  EXPECT_EQ(s.value(), 7);
  EXPECT_EQ(moved, 2);

  CheckBox c("c");
  int clicks = 0;
  c.onClick = [&] { ++clicks; };
  c.setChecked(true);
  c.userClick();
  EXPECT_FALSE(c.checked());
  EXPECT_EQ(clicks, 2);
}

TEST(Headless, RecordsDialogsAndAnswersAsScripted) {
  HeadlessToolkit ui;
  ui.answerMessages({MsgResult::No});
  EXPECT_EQ(ui.messageBox("Save?", "Quit", MsgButtons::YesNoCancel, MsgIcon::None), MsgResult::No);
  EXPECT_EQ(ui.messageBox("Done", "Info", MsgButtons::Ok, MsgIcon::Information), MsgResult::Ok);
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(ui.messages()[0].title, "Quit");
  ui.answerInput("Verse");
  EXPECT_EQ(ui.inputBox("Name?", "Bookmark", "Intro"), "Verse");
  EXPECT_EQ(ui.inputBox("Value?", "Step", ""), "") << "cancelled";
  ASSERT_EQ(ui.inputs().size(), 2u);
  EXPECT_EQ(ui.inputs()[0].prompt, "Name?");
  EXPECT_EQ(ui.inputs()[0].title, "Bookmark");
  EXPECT_EQ(ui.inputs()[0].defaultText, "Intro");
  EXPECT_EQ(ui.inputs()[1].title, "Step");
  EXPECT_EQ(ui.inputs()[1].defaultText, "");
  ui.answerFileDialog("/songs/a.qzn");
  EXPECT_EQ(ui.fileDialog({"Open", "Songs|*.qzn", "", false}), "/songs/a.qzn");
  EXPECT_EQ(ui.fileDialogs().size(), 1u);
}

}  // namespace
}  // namespace qz::toolkit
