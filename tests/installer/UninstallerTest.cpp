#include "FakeSystem.h"

#include "uninstaller/Uninstaller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using setup::Hive;

namespace {

const std::string kFolder = "C:\\Program Files\\Quenzel";
const std::string kLogPath = kFolder + "\\Uninst.log";
const std::string kUninstallKey = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quenzel";
const std::string kSharedKey = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const std::string kProgramsLink = "C:\\Users\\me\\Start Menu\\Programs\\Quenzel.lnk";
const std::string kDesktopLink = "C:\\Users\\me\\Desktop\\Quenzel.lnk";
const std::string kStartupLink = "C:\\Users\\me\\Start Menu\\Programs\\Startup\\Quenzel.lnk";
const std::string kOnceShared = "C:\\WINDOWS\\system32\\once.dll";
const std::string kTwiceShared = "C:\\WINDOWS\\system32\\twice.dll";

// The message boxes, scripted: the answers to the confirmation and to each
// "no longer needed" question, in order.
class FakeUninstallerUi : public uninstaller::UninstallerUi {
 public:
  bool confirm = true;
  std::vector<bool> deleteAnswers;
  std::vector<std::string> asked;
  std::vector<std::string> told;  // "caption|text"
  std::vector<std::string> errors;

  bool ask(const support::String& question, const support::String& caption) override {
    asked.push_back(std::string(caption.c_str()) + "|" + question.c_str());
    if (std::string(caption.c_str()) == uninstaller::kConfirmCaption) return confirm;
    bool answer = deleteAnswers.empty() ? false : deleteAnswers.front();
    if (!deleteAnswers.empty()) deleteAnswers.erase(deleteAnswers.begin());
    return answer;
  }
  void tell(const support::String& text, const support::String& caption, uninstaller::Icon) override {
    told.push_back(std::string(caption.c_str()) + "|" + text.c_str());
  }
  void showError(const support::Exception& error) override { errors.push_back(error.message().c_str()); }
};

// The file types section setup appends when the package registers types:
// their number, then each one's extension key and type name.
std::string withFileTypes(const std::string& log,
                          const std::vector<std::pair<std::string, std::string>>& types) {
  std::string section = std::to_string(types.size()) + "\n";
  for (const auto& [extension, typeName] : types) section += extension + "\n" + typeName + "\n";
  return log + section;
}

std::string logOf(const std::vector<std::string>& shortcuts, const std::vector<std::string>& shared,
                  const std::string& check = "Don'tCheckProgramNotRunning\n") {
  std::string log = "Quenzel\n" + check + std::to_string(shortcuts.size()) + "\n";
  for (const std::string& path : shortcuts) log += path + "\n";
  log += std::to_string(shared.size()) + "\n";
  for (const std::string& path : shared) log += path + "\n";
  return log;
}

// An installed Quenzel: its folder with a sub-folder, two shortcuts, two
// shared components (used by one and two products) and its uninstall key.
class Uninstalling : public testing::Test {
 protected:
  Uninstalling() {
    system.addFile(kFolder + "\\Quenzel.exe", "MZ");
    system.addFile(kFolder + "\\help\\keys.png", "PNG");
    system.addFile(kProgramsLink, "link");
    system.addFile(kDesktopLink, "link");
    system.addFile(kOnceShared, "MZ once");
    system.addFile(kTwiceShared, "MZ twice");
    setCount(kOnceShared, 1);
    setCount(kTwiceShared, 2);
    registerUninstall(kUninstallKey, "C:\\WINDOWS\\PLUnInst.exe " + kLogPath);
    writeLog(logOf({kProgramsLink, kDesktopLink}, {kOnceShared, kTwiceShared}));
  }

  // The uninstall key as setup writes it.
  void registerUninstall(const std::string& key, const std::string& command) {
    for (const char* name : {"DisplayName", "UninstallString"}) system.registry[key][name].type = 1;
    system.registry[key]["DisplayName"].text = key.substr(key.find_last_of('\\') + 1);
    system.registry[key]["UninstallString"].text = command;
  }
  void setCount(const std::string& path, std::uint32_t count) {
    FakeSystem::Value& value = system.registry[kSharedKey][path];
    value.type = 4;
    value.number = count;
  }
  const FakeSystem::Value* count(const std::string& path) const {
    return system.value(Hive::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", path);
  }
  void writeLog(const std::string& text) { system.addFile(kLogPath, text); }
  int run(const std::string& arguments = kLogPath) {
    system.journal.clear();
    return uninstaller::runUninstaller(system, ui, arguments.c_str());
  }
  bool changedNothing() const {
    for (const std::string& entry : system.journal) {
      if (entry.compare(0, 6, "delete") == 0 || entry.compare(0, 6, "remove") == 0) return false;
    }
    return system.registry.count(kUninstallKey) && count(kOnceShared) && count(kOnceShared)->number == 1 &&
           count(kTwiceShared)->number == 2;
  }

  FakeSystem system;
  FakeUninstallerUi ui;
};

TEST(UninstallLog, OnlyAWholeLogAsSetupWritesItIsRead) {
  const struct {
    const char* text;
    bool whole;
  } cases[] = {
      {"Quenzel\nDon'tCheckProgramNotRunning\n0\n0\n", true},
      {"Quenzel\nCheckProgramNotRunning\nQuenzelMain\n1\nC:\\a\\Quenzel.lnk\n0\n", true},
      {"Quenzel\nDon'tCheckProgramNotRunning\n0\n0", false},               // the last LF missing
      {"Quenzel\nDon'tCheckProgramNotRunning\n2\nC:\\a.lnk\n0\n", false},  // fewer shortcuts than counted
      {"Quenzel\nDon'tCheckProgramNotRunning\n0\n0\nC:\\extra\n", false},  // more lines than counted
      {"Quenzel\nDon'tCheckProgramNotRunning\n0\n0\n1\n.qzn\nQuenzel.Song\n", true},  // with its file types
      {"Quenzel\nDon'tCheckProgramNotRunning\n0\n0\n1\n.qzn\n", false},
      {"Quenzel\nDon'tCheckProgramNotRunning\n0\n0\n1\n.qzn\nQuenzel.Song\nmore\n", false},
      {"Quenzel\nDon'tCheckProgramNotRunning\n 1\nC:\\a.lnk\n0\n", false},
      {"Quenzel\nDon'tCheckProgramNotRunning\n-1\n0\n", false},
      {"Quenzel\nDon'tCheckProgramNotRunning\n\n0\n", false},
      {"Quenzel\nCheckProgramNotRunning\n\n0\n0\n", false},  // no window class
      {"Quenzel\nPerhaps\n0\n0\n", false},
      {"Quenzel\n", false},
      {"", false},
  };
  for (const auto& c : cases) {
    uninstaller::UninstallLog log;
    EXPECT_EQ(c.whole, uninstaller::parseUninstallLog(c.text, log)) << c.text;
  }
  uninstaller::UninstallLog log;
  ASSERT_TRUE(uninstaller::parseUninstallLog(
      "Rock & Roll\nCheckProgramNotRunning\nRockMain\n1\nC:\\a\\Rock & Roll.lnk\n2\nC:\\x.dll\nC:\\y.dll\n",
      log));
  EXPECT_EQ("Rock & Roll", std::string(log.productName.c_str()));
  EXPECT_TRUE(log.closeRunningProgram);
  EXPECT_EQ("RockMain", std::string(log.windowClass.c_str()));
  ASSERT_EQ(1u, log.shortcuts.size());
  ASSERT_EQ(2u, log.shared.size());
  EXPECT_EQ("C:\\y.dll", std::string(log.shared[1].c_str()));
  EXPECT_TRUE(log.fileTypes.empty());
  ASSERT_TRUE(uninstaller::parseUninstallLog("Q\nDon'tCheckProgramNotRunning\n0\n0\n1\n.qzn\nQ.Song\n", log));
  ASSERT_EQ(1u, log.fileTypes.size());
  EXPECT_EQ(".qzn", std::string(log.fileTypes[0].extensionKey.c_str()));
  EXPECT_EQ("Q.Song", std::string(log.fileTypes[0].typeName.c_str()));
}

TEST_F(Uninstalling, YesRemovesShortcutsFolderAndKeyAndLowersSharedCounts) {
  ui.deleteAnswers = {true};
  EXPECT_EQ(0, run());
  EXPECT_EQ((std::vector<std::string>{
                "Confirm File Deletion|Are you sure you want to completely remove Quenzel?",
                "Portaline|It appears that the file '" + kOnceShared +
                    "' is no longer needed, do you want to delete it?",
            }),
            ui.asked);
  EXPECT_FALSE(system.files.count(kProgramsLink));
  EXPECT_FALSE(system.files.count(kDesktopLink));
  EXPECT_FALSE(system.folders.count(kFolder));
  EXPECT_FALSE(system.files.count(kFolder + "\\help\\keys.png"));
  EXPECT_FALSE(system.registry.count(kUninstallKey));
  EXPECT_EQ(nullptr, count(kOnceShared));
  EXPECT_FALSE(system.files.count(kOnceShared));
  ASSERT_NE(nullptr, count(kTwiceShared));
  EXPECT_EQ(1u, count(kTwiceShared)->number);
  EXPECT_TRUE(system.files.count(kTwiceShared));
  EXPECT_EQ((std::vector<std::string>{"Portaline|Quenzel has been successfully removed from your computer."}),
            ui.told);
  EXPECT_TRUE(system.folders.count("C:\\Program Files"));
}

TEST_F(Uninstalling, NoToTheSharedQuestionKeepsTheFileButNotItsCount) {
  ui.deleteAnswers = {false};
  EXPECT_EQ(0, run());
  EXPECT_EQ(nullptr, count(kOnceShared));
  EXPECT_TRUE(system.files.count(kOnceShared));
}

// The running program is asked to close only once the user wants the
// removal: No leaves it running.
TEST_F(Uninstalling, NoRemovesNothingAndLeavesTheProgramRunning) {
  writeLog(logOf({kProgramsLink}, {kOnceShared}, "CheckProgramNotRunning\nQuenzelMain\n"));
  ui.confirm = false;
  EXPECT_EQ(0, run());
  EXPECT_EQ("", system.closedWindowClass);
  EXPECT_TRUE(changedNothing());
  EXPECT_TRUE(system.files.count(kProgramsLink));
  EXPECT_TRUE(ui.told.empty());

  ui.confirm = true;
  EXPECT_EQ(0, run());
  EXPECT_EQ("close QuenzelMain", system.journal.front());  // before anything is deleted
}

TEST_F(Uninstalling, WithoutArgumentItSaysItCannotRunOnItsOwn) {
  EXPECT_EQ(1, run(""));
  EXPECT_EQ((std::vector<std::string>{"Portaline|This program cannot be run on its own!"}), ui.told);
  EXPECT_TRUE(ui.asked.empty());
}

TEST_F(Uninstalling, ALogThatCannotBeOpenedIsAnError) {
  EXPECT_EQ(1, run(kFolder + "\\Missing.log"));
  EXPECT_EQ((std::vector<std::string>{"Unable to open file."}), ui.errors);
  EXPECT_TRUE(changedNothing());
}

TEST_F(Uninstalling, ProtectedFoldersAreNeverDeleted) {
  const char* logs[] = {
      "C:\\Uninst.log",
      "C:\\WINDOWS\\Uninst.log",
      "c:\\windows\\SYSTEM32\\Uninst.log",
      "C:\\Program Files\\Uninst.log",
      "C:\\Program Files\\\\Uninst.log",
      "C:\\Users\\me\\Uninst.log",
      "C:\\Users\\someone else\\Uninst.log",
      "C:\\Users\\Uninst.log",
      "C:\\Program Files\\..\\Uninst.log",
      "C:\\Program Files\\Quenzel\\.\\..\\Uninst.log",
      "Uninst.log",
      "Quenzel\\Uninst.log",
      "\\\\server\\share\\Uninst.log",
  };
  for (const char* logPath : logs) {
    system.addFile(logPath, logOf({}, {}));
    ui.told.clear();
    EXPECT_EQ(1, run(logPath)) << logPath;
    ASSERT_EQ(1u, ui.told.size()) << logPath;
    EXPECT_NE(std::string::npos, ui.told[0].find("is never deleted, so nothing was removed.")) << logPath;
    EXPECT_TRUE(ui.asked.empty()) << logPath;
    EXPECT_TRUE(changedNothing()) << logPath;
  }
  ui.confirm = false;
  EXPECT_EQ(0, run());  // the product's own folder is not protected
}

TEST_F(Uninstalling, ADamagedLogOrPathsSetupNeverWritesRemoveNothing) {
  const std::string logs[] = {
      logOf({kProgramsLink}, {}).substr(0, 40),                          // ends early
      logOf({kProgramsLink}, {kOnceShared}) + "C:\\WINDOWS\\win.ini\n",  // more than counted
      logOf({"C:\\Users\\me\\Desktop\\Documents.lnk"}, {}),              // not the product's shortcut
      logOf({"C:\\Users\\me\\Desktop"}, {}),
      logOf({"C:\\Users\\me\\..\\other\\Quenzel.lnk"}, {}),
      logOf({}, {"C:\\Users\\me\\Documents\\song.qzn"}),  // outside every install folder
      logOf({}, {"C:\\WINDOWS"}),                         // a base folder itself
      logOf({}, {"C:\\WINDOWS\\system32\\..\\..\\boot.ini"}),
      logOf({}, {"system32\\once.dll"}),
      "\nDon'tCheckProgramNotRunning\n0\n0\n",  // no product: the whole uninstall list
      "Con\nDon'tCheckProgramNotRunning\n0\n0\n",
      withFileTypes(logOf({}, {}), {{"qzn", "Quenzel.Song"}}),  // an extension key without its dot
      withFileTypes(logOf({}, {}), {{".qzn", ""}}),
  };
  for (const std::string& log : logs) {
    writeLog(log);
    ui.told.clear();
    EXPECT_EQ(1, run()) << log;
    EXPECT_EQ(
        (std::vector<std::string>{"Portaline|The uninstall log \"" + kLogPath +
                                  "\" is damaged or was not written by Setup, so nothing was removed."}),
        ui.told)
        << log;
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_TRUE(changedNothing()) << log;
    EXPECT_TRUE(system.files.count(kProgramsLink));
  }
}

// The folder is the one the system reads the whole log path to be in: a
// "/" before the log's name is a separator like "\\", never part of a name.
TEST_F(Uninstalling, TheFolderIsTakenFromTheWholeLogPath) {
  const std::string folder = "C:\\Games\\Quenzel";
  for (const std::string& argument : {folder + "/Uninst.log", std::string("C:/Games/Quenzel//Uninst.log"),
                                      std::string("c:\\GAMES\\quenzel\\UNINST.LOG")}) {
    system.addFile("C:\\Games\\save.sav", "the user's");
    system.addFile(folder + "\\Quenzel.exe", "MZ");
    system.addFile(folder + "\\Uninst.log", logOf({}, {}));
    registerUninstall(kUninstallKey, "C:\\WINDOWS\\PLUnInst.exe " + folder + "\\Uninst.log");
    ui.told.clear();
    EXPECT_EQ(0, run(argument)) << argument;
    EXPECT_EQ(
        (std::vector<std::string>{"Portaline|Quenzel has been successfully removed from your computer."}),
        ui.told)
        << argument;
    EXPECT_FALSE(system.folders.count(folder)) << argument;
    EXPECT_TRUE(system.files.count("C:\\Games\\save.sav")) << argument;
    EXPECT_FALSE(system.registry.count(kUninstallKey)) << argument;
  }
}

// A folder reached through a link is never removed: here the old profile
// path's junction leads to the user's desktop.
TEST_F(Uninstalling, AFolderReachedThroughALinkIsNotRemoved) {
  system.links["C:\\Documents and Settings"] = "C:\\Users";
  system.addFile("C:\\Users\\me\\Desktop\\letter.txt", "Dear");
  system.addFile("C:\\Users\\me\\Desktop\\Uninst.log", logOf({}, {}));
  const std::string log = "C:\\Documents and Settings\\me\\Desktop\\Uninst.log";
  registerUninstall(kUninstallKey, "C:\\WINDOWS\\PLUnInst.exe " + log);
  EXPECT_EQ(1, run(log));
  EXPECT_EQ((std::vector<std::string>{
                "Portaline|The uninstall log is in \"C:\\Documents and Settings\\me\\Desktop\", "
                "which is reached through the link \"C:\\Documents and Settings\" (a junction "
                "or a symbolic link), so it may lead anywhere. Nothing was removed."}),
            ui.told);
  EXPECT_TRUE(system.files.count("C:\\Users\\me\\Desktop\\letter.txt"));
  EXPECT_TRUE(changedNothing());
  // The user's own link to the desktop: the folder it leads to is judged.
  system.folders.insert("D:");
  system.links["D:\\Desk"] = "C:\\Users\\me\\Desktop";
  registerUninstall(kUninstallKey, "C:\\WINDOWS\\PLUnInst.exe D:\\Desk\\Uninst.log");
  ui.told.clear();
  EXPECT_EQ(1, run("D:\\Desk\\Uninst.log"));
  ASSERT_EQ(1u, ui.told.size());
  EXPECT_NE(std::string::npos, ui.told[0].find("is never deleted, so nothing was removed.")) << ui.told[0];
  EXPECT_TRUE(system.files.count("C:\\Users\\me\\Desktop\\letter.txt"));
  EXPECT_TRUE(changedNothing());
}

TEST_F(Uninstalling, SharedComponentsInTheDestinationOrCommonFilesAreAccepted) {
  system.addFile(kFolder + "\\engine.dll", "MZ");
  system.addFile("C:\\Program Files\\Common Files\\Quenzel\\synth.dll", "MZ");
  setCount(kFolder + "\\engine.dll", 3);
  setCount("C:\\Program Files\\Common Files\\Quenzel\\synth.dll", 5);
  writeLog(logOf({}, {kFolder + "\\engine.dll", "C:\\Program Files\\Common Files\\Quenzel\\synth.dll"}));
  EXPECT_EQ(0, run());
  EXPECT_EQ(4u, count("C:\\Program Files\\Common Files\\Quenzel\\synth.dll")->number);
}

TEST_F(Uninstalling, AFolderThatCannotBeDeletedKeepsTheUninstallKey) {
  system.folders.insert("C:\\Elsewhere");
  system.links[kFolder + "\\samples"] = "C:\\Elsewhere";
  system.fixedLinks.insert(kFolder + "\\samples");
  writeLog(logOf({}, {}));
  EXPECT_EQ(1, run());
  EXPECT_EQ((std::vector<std::string>{"Portaline|Unable to delete directory."}), ui.told);
  EXPECT_TRUE(system.registry.count(kUninstallKey));
  EXPECT_TRUE(system.folders.count("C:\\Elsewhere"));
}

TEST_F(Uninstalling, RegistryFailuresAreSaidAndTheRunGoesOn) {
  system.fixedValues.insert(kSharedKey + "|" + kOnceShared);
  EXPECT_EQ(0, run());
  EXPECT_EQ("Portaline|Unable to delete registry key.", ui.told.front());
  EXPECT_FALSE(system.registry.count(kUninstallKey));

  system.lockedKeys.insert(kSharedKey);
  system.addFile(kLogPath, logOf({}, {kTwiceShared}));
  registerUninstall(kUninstallKey, "C:\\WINDOWS\\PLUnInst.exe " + kLogPath);
  ui.told.clear();
  EXPECT_EQ(0, run());
  EXPECT_EQ("Portaline|Unable to delete registry key.", ui.told.front());
  EXPECT_EQ(1u, count(kTwiceShared)->number);  // as the first run left it
  EXPECT_FALSE(system.registry.count(kUninstallKey));
}

TEST_F(Uninstalling, NoSharedComponentsNeedNoSharedList) {
  system.registry.erase(kSharedKey);
  writeLog(logOf({kDesktopLink}, {}));
  EXPECT_EQ(0, run());
  EXPECT_EQ((std::vector<std::string>{"Portaline|Quenzel has been successfully removed from your computer."}),
            ui.told);
  EXPECT_FALSE(system.files.count(kDesktopLink));
  EXPECT_TRUE(system.files.count(kProgramsLink));
}

TEST_F(Uninstalling, TheLogMustBeTheOneItsProductsUninstallKeyRuns) {
  const struct {
    std::string command;
    bool runsThisLog;
  } cases[] = {
      {"C:\\WINDOWS\\PLUnInst.exe " + kLogPath, true},
      {"C:\\WINDOWS\\PLUnInst.exe \"" + kLogPath + "\"", true},
      {"\"C:\\WINDOWS\\PLUnInst.exe\" \"" + kLogPath + "\"", true},
      {"\"C:\\My Windows\\PLUnInst.exe\"  c:\\program files\\QUENZEL\\uninst.log", true},
      {"C:\\My Windows\\PLUnInst.exe " + kLogPath, true},
      {"C:\\WINDOWS\\PLUnInst.exe C:\\Program Files\\Other\\Uninst.log", false},
      {"C:\\WINDOWS\\PLUnInst.exe " + kLogPath + ".old", false},
      {"C:\\WINDOWS\\PLUnInst.exe", false},
      {kLogPath, false},
      {"", false},
  };
  for (const auto& c : cases) {
    registerUninstall(kUninstallKey, c.command);
    ui.confirm = false;
    ui.asked.clear();
    ui.told.clear();
    EXPECT_EQ(c.runsThisLog ? 0 : 1, run()) << c.command;
    EXPECT_EQ(c.runsThisLog, ui.asked.size() == 1u) << c.command;
    if (!c.runsThisLog) {
      EXPECT_EQ(
          (std::vector<std::string>{"Portaline|The uninstall log \"" + kLogPath +
                                    "\" is not the one registered for Quenzel, so nothing was removed."}),
          ui.told)
          << c.command;
    }
    EXPECT_TRUE(changedNothing()) << c.command;
  }
  system.registry[kUninstallKey].erase("UninstallString");
  EXPECT_EQ(1, run());
  system.registry.erase(kUninstallKey);
  EXPECT_EQ(1, run());
  EXPECT_TRUE(ui.asked.empty());
}

// A log rewritten to name another installed product would remove that
// product's key, shortcuts and shared count, and orphan Quenzel's key.
TEST_F(Uninstalling, ALogNamingAnotherProductRemovesNothing) {
  const std::string otherKey = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other";
  const std::string otherLink = "C:\\Users\\me\\Desktop\\Other.lnk";
  registerUninstall(otherKey, "C:\\WINDOWS\\PLUnInst.exe C:\\Program Files\\Other\\Uninst.log");
  system.addFile(otherLink, "link");
  std::string log = logOf({otherLink}, {kOnceShared});
  writeLog("Other" + log.substr(log.find('\n')));
  EXPECT_EQ(1, run());
  EXPECT_TRUE(ui.asked.empty());
  EXPECT_TRUE(system.registry.count(otherKey));
  EXPECT_TRUE(system.files.count(otherLink));
  EXPECT_TRUE(changedNothing());
}

TEST_F(Uninstalling, ShortcutsOutsideTheFoldersSetupWritesThemIntoStay) {
  const std::string elsewhere[] = {"D:\\Backup\\Quenzel.lnk", "C:\\Users\\someone\\Desktop\\Quenzel.lnk",
                                   "C:\\Users\\me\\Desktop\\Old\\Quenzel.lnk"};
  for (const std::string& link : elsewhere) system.addFile(link, "link");
  system.addFile(kStartupLink, "link");
  system.specialFolders[setup::kDesktopFolder] = "c:\\users\\ME\\desktop\\";
  writeLog(logOf({kProgramsLink, elsewhere[0], elsewhere[1], elsewhere[2], kDesktopLink, kStartupLink}, {}));
  EXPECT_EQ(0, run());
  for (const std::string& link : elsewhere) EXPECT_TRUE(system.files.count(link)) << link;
  EXPECT_FALSE(system.files.count(kProgramsLink));
  EXPECT_FALSE(system.files.count(kDesktopLink));
  EXPECT_FALSE(system.files.count(kStartupLink));
  EXPECT_FALSE(system.registry.count(kUninstallKey));
}

// The first try fails on a running program; once it is closed, a second
// try finishes the removal, and lowers the shared counts only once.
TEST_F(Uninstalling, AFailedRemovalCanBeTriedAgain) {
  system.files[kFolder + "\\Quenzel.exe"].inUse = true;
  ui.deleteAnswers = {true};
  EXPECT_EQ(1, run());
  EXPECT_EQ((std::vector<std::string>{"Portaline|Unable to delete directory."}), ui.told);
  EXPECT_TRUE(system.files.count(kLogPath));
  EXPECT_TRUE(system.files.count(kProgramsLink));
  EXPECT_TRUE(system.registry.count(kUninstallKey));
  EXPECT_EQ(2u, count(kTwiceShared)->number);
  EXPECT_EQ(1u, count(kOnceShared)->number);

  system.files[kFolder + "\\Quenzel.exe"].inUse = false;
  ui.told.clear();
  EXPECT_EQ(0, run());
  EXPECT_EQ((std::vector<std::string>{"Portaline|Quenzel has been successfully removed from your computer."}),
            ui.told);
  EXPECT_FALSE(system.folders.count(kFolder));
  EXPECT_FALSE(system.files.count(kProgramsLink));
  EXPECT_FALSE(system.registry.count(kUninstallKey));
  EXPECT_EQ(1u, count(kTwiceShared)->number);
  EXPECT_EQ(nullptr, count(kOnceShared));
  // The log goes last of all.
  EXPECT_EQ("delete " + kLogPath, system.journal.at(system.journal.size() - 2));
  EXPECT_EQ("remove folder " + kFolder, system.journal.back());
}

TEST_F(Uninstalling, NamesBeginningWithADotAreDeletedToo) {
  system.addFile(kFolder + "\\.qzrc", "settings");
  system.addFile(kFolder + "\\songs\\.git\\HEAD", "ref");
  system.folders.insert(kFolder + "\\songs\\.git\\objects");
  EXPECT_EQ(0, run());
  EXPECT_FALSE(system.folders.count(kFolder));
  EXPECT_FALSE(system.files.count(kFolder + "\\.qzrc"));
  EXPECT_FALSE(system.files.count(kFolder + "\\songs\\.git\\HEAD"));
}

// Another program swaps a folder of the installation for a junction to the
// user's documents after the walk listed it: the walk never deletes
// through the junction, whichever folder on its way was swapped.
TEST_F(Uninstalling, AFolderSwappedForALinkDuringTheWalkIsNotDeletedThrough) {
  const std::string documents = "C:\\Users\\me\\Documents";
  const struct {
    std::string listed;   // the folder whose listing comes just before the swap
    std::string swapped;  // the folder that becomes a junction
  } cases[] = {
      {kFolder + "\\songs", kFolder + "\\songs"},
      {kFolder + "\\songs\\old", kFolder + "\\songs"},
      {kFolder + "\\songs\\old", kFolder + "\\songs\\old"},
  };
  for (const auto& c : cases) {
    system.addFile(kFolder + "\\songs\\old\\first.qzn", "mine");
    system.addFile(kFolder + "\\songs\\old\\second.qzn", "mine");
    system.addFile(kLogPath, logOf({}, {}));
    registerUninstall(kUninstallKey, "C:\\WINDOWS\\PLUnInst.exe " + kLogPath);
    // The documents have the same shape as the folder they replace.
    for (const char* name : {"\\first.qzn", "\\second.qzn", "\\old\\first.qzn", "\\old\\second.qzn"})
      system.addFile(documents + name, "the user's");
    system.afterListing = [&](const std::string& folder) {
      if (folder != c.listed || system.links.count(c.swapped)) return;
      for (auto file = system.files.begin(); file != system.files.end();)
        file = file->first.compare(0, c.swapped.size() + 1, c.swapped + "\\") == 0 ? system.files.erase(file)
                                                                                   : std::next(file);
      for (auto folder = system.folders.begin(); folder != system.folders.end();)
        folder = folder->compare(0, c.swapped.size(), c.swapped) == 0 ? system.folders.erase(folder)
                                                                      : std::next(folder);
      system.links[c.swapped] = c.swapped == kFolder + "\\songs" ? documents : documents + "\\old";
    };
    run();
    system.afterListing = nullptr;
    for (const char* name : {"\\first.qzn", "\\second.qzn", "\\old\\first.qzn", "\\old\\second.qzn"})
      EXPECT_TRUE(system.files.count(documents + name)) << c.listed << " -> " << c.swapped << ": " << name;
    EXPECT_TRUE(system.folders.count(documents + "\\old")) << c.listed;
    EXPECT_FALSE(system.links.count(c.swapped)) << c.listed << ": the junction itself is removed";
  }
}

// The installation's folder is itself a junction: it goes as a link, and
// what it points to stays.
TEST_F(Uninstalling, AFolderThatIsALinkGoesAsALink) {
  for (const std::string& file : {kFolder + "\\Quenzel.exe", kFolder + "\\help\\keys.png", kLogPath})
    system.files.erase(file);
  system.folders.erase(kFolder + "\\help");
  system.folders.erase(kFolder);
  system.addFile("C:\\Elsewhere\\keep.txt", "the user's");
  system.addFile("C:\\Elsewhere\\Uninst.log", logOf({}, {}));
  system.links[kFolder] = "C:\\Elsewhere";
  EXPECT_EQ(0, run());
  EXPECT_FALSE(system.links.count(kFolder));
  EXPECT_TRUE(system.files.count("C:\\Elsewhere\\keep.txt"));
  EXPECT_FALSE(system.registry.count(kUninstallKey));
}

TEST_F(Uninstalling, ALogPathInQuotesIsTheLogPath) {
  for (const std::string& argument : {"\"" + kLogPath + "\"", "  \"" + kLogPath + "\"  ", kLogPath + " "}) {
    system.addFile(kFolder + "\\Quenzel.exe", "MZ");
    system.addFile(kLogPath, logOf({}, {}));
    registerUninstall(kUninstallKey, "C:\\WINDOWS\\PLUnInst.exe " + kLogPath);
    ui.told.clear();
    EXPECT_EQ(0, run(argument)) << argument;
    EXPECT_EQ(
        (std::vector<std::string>{"Portaline|Quenzel has been successfully removed from your computer."}),
        ui.told)
        << argument;
    EXPECT_FALSE(system.folders.count(kFolder)) << argument;
  }
}

// Path checks take time in proportion to the line: a line longer than any
// path Windows' file calls take cannot be one setup wrote.
TEST_F(Uninstalling, APathLongerThanWindowsTakesIsNotSetups) {
  writeLog(logOf({}, {"C:\\WINDOWS\\system32\\" + std::string(240, 'a') + ".dll"}));
  EXPECT_EQ(1, run());
  EXPECT_TRUE(changedNothing());
  system.addFile("C:\\WINDOWS\\system32\\" + std::string(230, 'a') + ".dll", "MZ");
  writeLog(logOf({}, {"C:\\WINDOWS\\system32\\" + std::string(230, 'a') + ".dll"}));
  EXPECT_EQ(0, run());
}

class UninstallingFileTypes : public Uninstalling {
 protected:
  UninstallingFileTypes() {
    registerType(".qzn", "Quenzel.Song", "\"" + kFolder + "\\Quenzel.exe\" \"%1\"");
    registerType(".mid", "Player.Midi", "\"C:\\Program Files\\Player\\play.exe\" \"%1\"");
    registerType(".qzb", "Quenzel.Old", kFolder + "\\Quenzel.exe \"%1\"");
    system.registry["HKCR\\Quenzel.Song\\shell\\print\\command"][""].text = "print.exe \"%1\"";
    writeLog(withFileTypes(logOf({}, {}),
                           {{".qzn", "Quenzel.Song"}, {".mid", "Player.Midi"}, {".qzb", "Quenzel.Old"}}));
  }

  void registerType(const std::string& extension, const std::string& typeName, const std::string& command) {
    system.registry["HKCR\\" + extension][""] = text(typeName);
    system.registry["HKCR\\" + typeName][""] = text(typeName + " file");
    system.registry["HKCR\\" + typeName + "\\DefaultIcon"][""] = text(command + ",0");
    system.registry["HKCR\\" + typeName + "\\shell"];
    system.registry["HKCR\\" + typeName + "\\shell\\open"];
    system.registry["HKCR\\" + typeName + "\\shell\\open\\command"][""] = text(command);
  }
  static FakeSystem::Value text(const std::string& value) {
    FakeSystem::Value stored;
    stored.type = 1;
    stored.text = value;
    return stored;
  }
  bool has(const std::string& key) const { return system.registry.count("HKCR\\" + key) != 0; }
};

TEST_F(UninstallingFileTypes, OnlyTypesOpenedByAProgramInTheRemovedFolderAreRemoved) {
  system.registry["HKCR\\.qzb"][""].text = "Other.Editor";   // another program took .qzb over since
  system.registry["HKCR\\.qzt"][""] = text("quenzel.song");  // a second extension of the same type
  writeLog(withFileTypes(logOf({}, {}), {{".qzn", "Quenzel.Song"},
                                         {".mid", "Player.Midi"},
                                         {".qzb", "Quenzel.Old"},
                                         {".qzt", "Quenzel.Song"}}));
  EXPECT_EQ(0, run());
  EXPECT_FALSE(has(".qzn"));
  EXPECT_FALSE(has(".qzt"));
  EXPECT_FALSE(has("Quenzel.Song\\shell\\open\\command"));
  EXPECT_FALSE(has("Quenzel.Song\\shell\\open"));
  EXPECT_FALSE(has("Quenzel.Song\\DefaultIcon"));
  // What another program added to the type stays, and so the type's key.
  EXPECT_TRUE(has("Quenzel.Song\\shell\\print\\command"));
  EXPECT_FALSE(has("Quenzel.Old"));
  EXPECT_EQ("Other.Editor", system.value(Hive::ClassesRoot, ".qzb", "")->text);
  EXPECT_TRUE(has("Player.Midi\\shell\\open\\command"));
  EXPECT_EQ("Player.Midi", system.value(Hive::ClassesRoot, ".mid", "")->text);
  EXPECT_EQ(1, system.associationNotices);
}

TEST_F(UninstallingFileTypes, AnExtensionWithKeysOfOthersOnlyLosesItsType) {
  system.registry["HKCR\\.qzn\\OpenWithProgids"];
  EXPECT_EQ(0, run());
  EXPECT_TRUE(has(".qzn\\OpenWithProgids"));
  EXPECT_EQ(nullptr, system.value(Hive::ClassesRoot, ".qzn", ""));
}

TEST_F(UninstallingFileTypes, ALogWithoutFileTypesLeavesThemAlone) {
  writeLog(logOf({}, {}));
  EXPECT_EQ(0, run());
  EXPECT_TRUE(has("Quenzel.Song\\shell\\open\\command"));
  EXPECT_EQ("Quenzel.Song", system.value(Hive::ClassesRoot, ".qzn", "")->text);
  EXPECT_EQ(0, system.associationNotices);
}

TEST_F(UninstallingFileTypes, ADeclinedOrFailedRemovalKeepsThem) {
  ui.confirm = false;
  EXPECT_EQ(0, run());
  system.files[kFolder + "\\Quenzel.exe"].inUse = true;
  ui.confirm = true;
  EXPECT_EQ(1, run());
  EXPECT_TRUE(has("Quenzel.Song\\shell\\open\\command"));
  EXPECT_TRUE(has("Quenzel.Old\\shell\\open\\command"));
  EXPECT_EQ("Quenzel.Song", system.value(Hive::ClassesRoot, ".qzn", "")->text);
}

}  // namespace

namespace {

// The log of a setup that records the files it wrote into the folder.
std::string recordingLog(const std::vector<std::string>& shared, const std::vector<std::string>& files) {
  std::string log = logOf({}, shared) + "0\n" + std::to_string(files.size()) + "\n";
  for (const std::string& file : files) log += file + "\n";
  return log;
}

// What setup wrote goes, with the folders it leaves empty; a song the user
// saved there and a second product installed inside stay, and are named.
TEST_F(Uninstalling, OnlyWhatSetupWroteIsRemovedAndTheRestIsNamed) {
  system.addFile(kFolder + "\\skin\\play.bmp", "BM");
  system.addFile(kFolder + "\\my song.qzn", "the user's");
  system.addFile(kFolder + "\\Other\\other.exe", "MZ other");
  system.addFile(kFolder + "\\Other\\Uninst.log", "Other\nDon'tCheckProgramNotRunning\n0\n0\n");
  writeLog(recordingLog({}, {"Quenzel.exe", "help\\keys.png", "skin\\play.bmp", "skin\\gone.bmp"}));
  EXPECT_EQ(0, run());
  EXPECT_EQ(
      (std::vector<std::string>{
          "Portaline|These files and folders in \"" + kFolder +
              "\" were not installed by Quenzel, so they were kept:\n\nOther\\Uninst.log\nOther\\other.exe\n"
              "my song.qzn",
          "Portaline|Quenzel has been successfully removed from your computer.",
      }),
      ui.told);
  for (const char* gone : {"\\Quenzel.exe", "\\help\\keys.png", "\\skin\\play.bmp", "\\Uninst.log"})
    EXPECT_FALSE(system.files.count(kFolder + gone)) << gone;
  EXPECT_FALSE(system.folders.count(kFolder + "\\help"));
  EXPECT_FALSE(system.folders.count(kFolder + "\\skin"));
  EXPECT_TRUE(system.files.count(kFolder + "\\my song.qzn"));
  EXPECT_TRUE(system.files.count(kFolder + "\\Other\\Uninst.log"));
  EXPECT_FALSE(system.registry.count(kUninstallKey));
  // Once the kept files are gone too, the folder goes with the next removal.
  system.files.erase(kFolder + "\\my song.qzn");
  system.files.erase(kFolder + "\\Other\\other.exe");
  system.files.erase(kFolder + "\\Other\\Uninst.log");
  system.folders.erase(kFolder + "\\Other");
  writeLog(recordingLog({}, {}));
  registerUninstall(kUninstallKey, "C:\\WINDOWS\\PLUnInst.exe " + kLogPath);
  ui.told.clear();
  EXPECT_EQ(0, run());
  EXPECT_FALSE(system.folders.count(kFolder));
  EXPECT_EQ(1u, ui.told.size());
}

// A recorded file that cannot be deleted stops the removal before anything
// else changes, as with a log of an older setup.
TEST_F(Uninstalling, ARecordedFileInUseStopsTheRemoval) {
  writeLog(recordingLog({kOnceShared}, {"Quenzel.exe"}));
  system.files[kFolder + "\\Quenzel.exe"].inUse = true;
  EXPECT_EQ(1, run());
  EXPECT_EQ((std::vector<std::string>{"Portaline|Unable to delete directory."}), ui.told);
  EXPECT_TRUE(changedNothing());
}

// A parent of the product's folder swapped for a link while the shared
// question waits: what the link leads to is never walked.
TEST_F(Uninstalling, AParentSwappedForALinkDuringTheQuestionIsNotFollowed) {
  const std::string documents = "C:\\Users\\me\\Documents";
  for (bool recorded : {false, true}) {
    system = FakeSystem();
    const std::string folder = "C:\\Games\\Quenzel";
    system.addFile(folder + "\\Quenzel.exe", "MZ");
    system.addFile(folder + "\\Uninst.log",
                   recorded ? recordingLog({kOnceShared}, {"Quenzel.exe"}) : logOf({}, {kOnceShared}));
    system.addFile(kOnceShared, "MZ once");
    setCount(kOnceShared, 1);
    registerUninstall(kUninstallKey, "C:\\WINDOWS\\PLUnInst.exe " + folder + "\\Uninst.log");
    system.addFile(documents + "\\Quenzel\\song.qzn", "the user's");
    system.addFile(documents + "\\Quenzel\\Uninst.log", "the user's too");
    struct : FakeUninstallerUi {
      bool ask(const support::String& question, const support::String& caption) override {
        if (std::string(caption.c_str()) != uninstaller::kConfirmCaption) {
          // Another user's program moves the games away and links the documents in.
          for (auto file = system->files.begin(); file != system->files.end();)
            file =
                file->first.compare(0, 9, "C:\\Games\\") == 0 ? system->files.erase(file) : std::next(file);
          system->folders.erase("C:\\Games\\Quenzel");
          system->folders.erase("C:\\Games");
          system->links["C:\\Games"] = "C:\\Users\\me\\Documents";
        }
        return FakeUninstallerUi::ask(question, caption);
      }
      FakeSystem* system = nullptr;
    } swappingUi;
    swappingUi.system = &system;
    system.journal.clear();
    EXPECT_EQ(1, uninstaller::runUninstaller(system, swappingUi, (folder + "\\Uninst.log").c_str()));
    EXPECT_EQ(std::string("Portaline|\"") + folder +
                  "\" changed while the program was being removed: it is no longer a folder that may be "
                  "deleted, or a folder above it became a link. The rest of it was left as it is.",
              swappingUi.told.back())
        << recorded;
    EXPECT_TRUE(system.files.count(documents + "\\Quenzel\\song.qzn")) << recorded;
    EXPECT_TRUE(system.files.count(documents + "\\Quenzel\\Uninst.log")) << recorded;
  }
}

// Names the ANSI code page cannot spell are walked and deleted by their
// own (wide) names: the folder of an older log goes whole.
TEST_F(Uninstalling, NamesTheCodePageCannotSpellAreDeletedToo) {
  system.addFile(kFolder + "\\\xE6\x9B\xB2.qzn", "a song");
  system.addFile(kFolder + "\\\xE6\x9B\xB2\\notes.txt", "notes");
  EXPECT_EQ(0, run());
  EXPECT_FALSE(system.folders.count(kFolder));
  EXPECT_FALSE(system.files.count(kFolder + "\\\xE6\x9B\xB2.qzn"));
  // Kept by a recording log, it is named as the code page spells it.
  system.addFile(kFolder + "\\\xE6\x9B\xB2.qzn", "a song");
  writeLog(recordingLog({}, {}));
  registerUninstall(kUninstallKey, "C:\\WINDOWS\\PLUnInst.exe " + kLogPath);
  ui.told.clear();
  EXPECT_EQ(0, run());
  EXPECT_EQ("Portaline|These files and folders in \"" + kFolder +
                "\" were not installed by Quenzel, so they were kept:\n\n?.qzn",
            ui.told.front());
}

// Each distinct component is one use, however often the log names it, and
// a count of 0 is its last use.
TEST_F(Uninstalling, EachSharedComponentIsLoweredOnceAndZeroIsTheLastUse) {
  const std::string zero = "C:\\WINDOWS\\system32\\zero.dll";
  system.addFile(zero, "MZ zero");
  setCount(zero, 0);
  writeLog(logOf({}, {kTwiceShared, "c:\\windows\\SYSTEM32\\twice.dll", kTwiceShared, zero}));
  ui.deleteAnswers = {true};
  EXPECT_EQ(0, run());
  ASSERT_NE(nullptr, count(kTwiceShared));
  EXPECT_EQ(1u, count(kTwiceShared)->number);
  EXPECT_TRUE(system.files.count(kTwiceShared));
  EXPECT_EQ(nullptr, count(zero));
  EXPECT_FALSE(system.files.count(zero));
  EXPECT_EQ(
      (std::vector<std::string>{
          "Confirm File Deletion|Are you sure you want to completely remove Quenzel?",
          "Portaline|It appears that the file '" + zero + "' is no longer needed, do you want to delete it?",
      }),
      ui.asked);
}

}  // namespace
