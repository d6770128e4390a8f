#include "TrackerFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qz::test {

TrackerFixture::TrackerFixture(TrackerSetup setup) {
  std::string pattern = (std::filesystem::temp_directory_path() / "quenzel-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  folder_ = pattern;
  if (setup.configText) {
    std::ofstream(configPath(), std::ios::binary) << *setup.configText;
  }
  if (setup.bankFiles) {
    for (const char* name : {"drumbank.ini", "instrubank.ini"}) {
      std::filesystem::copy_file(std::filesystem::path(QZ_DATA_FOLDER) / name,
                                 std::filesystem::path(folder_) / name);
    }
  }
  ui.setProgramFolder(folder_);
  ui.setScreenPixels(setup.screenWidth, setup.screenHeight);
  midi = std::make_unique<midi::MemoryMidiSystem>(setup.outputs, setup.inputs);
  // Never the user's own recovery folder, nor one inside the program's.
  recoveryFolder_ = setup.recoveryFolder.empty() ? folder_ + "-local/Quenzel/Recovery" : setup.recoveryFolder;
  tracker = std::make_unique<shell::Tracker>(ui, *midi, recoveryFolder_, &sound);
}

TrackerFixture::~TrackerFixture() {
  // No listener may change the song behind an undo's or a redo's back.
  if (tracker) {
    EXPECT_EQ(song().history().changesDuringApply(), 0) << "changes made while a step was applied";
  }
  tracker.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
  std::filesystem::remove_all(folder_ + "-local", ignored);
}

void TrackerFixture::start() {
  tracker->start();
  tracker->run();
}

std::string TrackerFixture::readConfig() const {
  std::ifstream in(configPath(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TrackerFixture::choose(const std::string& caption) {
  toolkit::MenuItem* item = main().form.menuBar().find(caption);
  return item && item->userChoose();
}

std::vector<std::string> TrackerFixture::messageTexts() const {
  std::vector<std::string> texts;
  for (const auto& m : ui.messages()) texts.push_back(m.text);
  return texts;
}

}  // namespace qz::test
