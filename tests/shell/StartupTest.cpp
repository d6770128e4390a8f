// Start-up: the configuration line, the input device dialog, the screen check.
#include <gtest/gtest.h>

#include "TrackerFixture.h"
#include "shell/Config.h"

namespace qz::test {
namespace {

// One text serves both the width and the height warning, so the screen test compares every message
// with it.
const char* kResolution =
    "Quenzel won't run correctly with this resolution. Supported resolution are: 800*600, 1024*768, "
    "1280*1024, 1600*1200";

// No value means that the user has to be asked. Only the last digit counts, so "input=12" gives 2,
// and a letter gives 0 rather than no value.
TEST(Config, FirstLineDecidesTheDevice) {
  struct {
    const char* line;
    std::optional<int> device;
  } cases[] = {{"input=", std::nullopt}, {"input=0", 0}, {"input=7", 7},
               {"input=12", 2},          {"input=x", 0}, {"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(shell::inputDeviceOf(c.line), c.device) << c.line;
}

// Each configuration as the file holds it, and what start-up does with it.
TEST(Startup, ConfigurationFileCases) {
  // One start-up per row. A file of nullopt means that there is no configuration file, which is
  // distinct from an empty one, though both lead to the dialog.
  struct Case {
    const char* name;
    std::optional<std::string> file;
    int inputs;
    bool dialog;       // the input device dialog is shown
    int openedDevice;  // -1: none opened
  } cases[] = {
      {"missing file asks", std::nullopt, 2, true, -1},
      {"empty file asks", std::string(""), 2, true, -1},
      {"input= asks", std::string("input=\r\n"), 2, true, -1},
      {"LF line end", std::string("input=1\n"), 2, false, 1},
      {"no line end", std::string("input=1"), 2, false, 1},
      {"letter reads as 0", std::string("input=x\r\n"), 2, false, 0},
      {"second line ignored", std::string("input=1\r\ninput=\r\n"), 2, false, 1},
      {"no inputs: no dialog", std::string("input=\r\n"), 0, false, -1},
  };
  for (const Case& c : cases) {
    TrackerSetup setup;
    setup.configText = c.file;
    // Replaces the inputs the setup comes with, so that the row alone decides how many there are.
    setup.inputs.clear();
    for (int i = 0; i < c.inputs; ++i) setup.inputs.push_back("Keys " + std::to_string(i + 1));
    TrackerFixture f(setup);
    f.start();
    EXPECT_EQ(f.tracker->inputDialog().form.visible(), c.dialog) << c.name;
    // Start-up halts while the dialog waits for an answer. With no inputs there is nothing to ask,
    // so it runs to its end without an open input.
    EXPECT_EQ(f.tracker->initialised(), !c.dialog) << c.name;
    EXPECT_TRUE(f.ui.messages().empty()) << c.name;
    for (int d = 0; d < c.inputs; ++d) {
      // Each device is checked, not just the expected one, so a second input opened by mistake
      // fails too. In the rows with -1 no device may be open or started.
      EXPECT_EQ(f.midi->inputHandle(d) != 0, d == c.openedDevice) << c.name << " device " << d;
      EXPECT_EQ(f.midi->isInputStarted(d), d == c.openedDevice) << c.name << " device " << d;
    }
  }
}

TEST(Startup, AStoredDeviceThatCannotOpenEndsTheProgram) {
  TrackerSetup setup;
  setup.configText = "input=7\r\n";
  setup.inputs = {"Keys 1", "Keys 2"};
  TrackerFixture f(setup);
  f.start();
  ASSERT_EQ(f.messageTexts(), std::vector<std::string>{"No Midi input device found"});
  EXPECT_EQ(f.ui.messages()[0].title, "Error");
  EXPECT_EQ(f.ui.messages()[0].icon, toolkit::MsgIcon::Critical);
  EXPECT_TRUE(f.ui.quitRequested());
  EXPECT_NE(f.ui.exitCode(), 0);
  EXPECT_FALSE(f.tracker->initialised());
  EXPECT_EQ(f.readConfig(), "input=7\r\n");  // the next start tries again
}

TEST(Startup, TheDialogListsDevicesAndRemembersTheChoice) {
  TrackerSetup setup;
  // The second line is there to show that storing the choice rewrites the whole file: only
  // "input=2" is left at the end.
  setup.configText = "input=\r\nsomething else\r\n";
  setup.inputs = {"Keys 1", "Keys 2", "Keys 3"};
  TrackerFixture f(setup);
  f.start();
  shell::InputDeviceDialog& d = f.tracker->inputDialog();
  ASSERT_TRUE(d.form.visible());
  EXPECT_EQ(d.form.title(), "Midi input");
  ASSERT_EQ(d.deviceList.count(), 3);
  EXPECT_EQ(d.deviceList.items()[2].text, "Keys 3");
  // The main window stays hidden until a device has been chosen.
  EXPECT_FALSE(f.main().form.visible());

  d.okButton.userClick();  // "Ok" without a choice
  EXPECT_EQ(f.messageTexts(), std::vector<std::string>{"You must select an input device"});
  EXPECT_TRUE(d.form.visible());

  // The list counts from 0, so 2 is "Keys 3", and the same number goes into the file and to the
  // MIDI system.
  d.deviceList.userSelect(2);
  d.okButton.userClick();
  EXPECT_FALSE(d.form.visible());
  EXPECT_TRUE(f.tracker->initialised());
  EXPECT_TRUE(f.main().form.visible());
  EXPECT_EQ(f.readConfig(), "input=2\r\n");
  EXPECT_NE(f.midi->inputHandle(2), 0u);
}

TEST(Startup, TheTwelfthDeviceIsRememberedByItsLastDigit) {
  TrackerSetup setup;
  setup.configText = "input=\r\n";
  setup.inputs.clear();
  for (int i = 0; i < 12; ++i) setup.inputs.push_back("Keys " + std::to_string(i + 1));
  TrackerFixture f(setup);
  f.start();
  // Index 11 is the twelfth device; its last digit, 1, is what the file receives.
  f.tracker->inputDialog().deviceList.userSelect(11);
  f.tracker->inputDialog().okButton.userClick();
  EXPECT_EQ(f.readConfig(), "input=1\r\n");
}

TEST(Startup, QuitInTheDialogEndsBeforeTheSongExists) {
  TrackerSetup setup;
  setup.configText = "input=\r\n";
  TrackerFixture f(setup);
  f.start();
  f.tracker->inputDialog().quitButton.userClick();
  EXPECT_TRUE(f.ui.quitRequested());
  // Leaving by choice ends with code 0, unlike a device that fails to open. No track has been
  // added yet at this point.
  EXPECT_EQ(f.ui.exitCode(), 0);
  EXPECT_FALSE(f.tracker->initialised());
  EXPECT_EQ(f.song().trackCount(), 0);
}

TEST(Startup, AskForInputDeviceNextLaunchClearsTheStoredDevice) {
  TrackerFixture f;
  f.start();
  EXPECT_TRUE(f.choose("Ask for input device next launch"));
  // An empty value after the equals sign is the form that brings up the dialog at the next start.
  EXPECT_EQ(f.readConfig(), "input=\r\n");
}

// Width and height are judged separately, with one message for each that fails. 1024x576 has an
// accepted width, so its single message is for the height, while 640x480 fails on both and gets
// two. 1280x960 passes although the text names only 1280*1024.
TEST(Startup, ScreenSizeWarnings) {
  struct {
    int width, height;
    int messages;
  } cases[] = {{1024, 768, 0}, {1280, 960, 0}, {1152, 864, 1}, {1024, 576, 1}, {640, 480, 2}};
  for (const auto& c : cases) {
    TrackerSetup setup;
    setup.screenWidth = c.width;
    setup.screenHeight = c.height;
    TrackerFixture f(setup);
    f.start();
    // ASSERT leaves the whole test at the first wrong count, so later rows are not run then.
    ASSERT_EQ(static_cast<int>(f.ui.messages().size()), c.messages) << c.width << "x" << c.height;
    for (const auto& m : f.ui.messages()) {
      EXPECT_EQ(m.text, kResolution);
      EXPECT_EQ(m.title, "error");
    }
    EXPECT_TRUE(f.tracker->initialised()) << "start-up goes on";
  }
}

TEST(Startup, HelpAndAbout) {
  TrackerFixture f;
  f.start();
  EXPECT_TRUE(f.choose("All you have to know"));
  ASSERT_EQ(f.ui.openedDocuments().size(), 1u);
  EXPECT_EQ(f.ui.openedDocuments()[0], f.folder() + "/readme.htm");
  EXPECT_TRUE(f.choose("About Quenzel"));
  ASSERT_EQ(f.ui.messages().size(), 1u);
  EXPECT_EQ(f.ui.messages()[0].title, "About");
  EXPECT_EQ(f.ui.messages()[0].icon, toolkit::MsgIcon::Information);
  EXPECT_EQ(f.ui.messages()[0].text.substr(0, f.ui.messages()[0].text.find('\r')), "Quenzel 2.1");
}

}  // namespace
}  // namespace qz::test

namespace qz::test {
namespace {

// The sound font chosen is remembered in a line after the input line, which
// earlier versions read alone; each write keeps the other's line.
TEST(Config, TheSoundFontLineAndTheInputLineKeepEachOther) {
  TrackerSetup setup;
  setup.configText = "input=3\r\nsomething else\r\n";
  TrackerFixture f(setup);
  const std::string path = f.configPath();
  EXPECT_EQ(shell::readSetting(path, shell::kSoundFontKey), std::nullopt);
  ASSERT_TRUE(shell::writeSetting(path, shell::kSoundFontKey, "C:\\fonts\\a.sf2"));
  EXPECT_EQ(f.readConfig(), "input=3\r\nsoundfont=C:\\fonts\\a.sf2\r\n");
  EXPECT_EQ(shell::readInputLine(path), "input=3");
  ASSERT_TRUE(shell::writeInputLine(path, 5));
  ASSERT_TRUE(shell::writeSetting(path, shell::kSoundFontKey, "b.sf2"));
  EXPECT_EQ(f.readConfig(), "input=5\r\nsoundfont=b.sf2\r\n");
  EXPECT_EQ(shell::readSetting(path, shell::kSoundFontKey), "b.sf2");
  ASSERT_TRUE(shell::writeInputLine(path, std::nullopt));
  EXPECT_EQ(f.readConfig(), "input=\r\nsoundfont=b.sf2\r\n");
}

}  // namespace
}  // namespace qz::test
