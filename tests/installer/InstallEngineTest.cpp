#include "FakeSystem.h"
#include "PackageSamples.h"

#include "setup/engine/RunSequence.h"
#include "setup/engine/Wizard.h"
#include "setup/package/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>

using setup::FileVersion;
using setup::Hive;

namespace {

// The default destination is the Program Files folder followed by the product name, so this has to
// agree with the header set in the fixture's constructor.
const std::string kDestination = "C:\\Program Files\\Quenzel";
const std::string kSystem = "C:\\WINDOWS\\system32";

// An installation of a package made by the packer, on the fake system.
class Installation : public testing::Test {
 protected:
  // The smallest package that installs: no files, no wizard pages and no shortcuts. A run with
  // just this still writes the uninstaller and the log, and ends with the finish dialog.
  Installation() {
    content.header.productName = "Quenzel";
    content.header.productVersion = "2.1";
    content.header.programFile = "Quenzel.exe";
    content.uninstaller = samples::bytesOf("MZ uninstaller");
  }

  // The bytes of the files form one continuous block in the order of the entries. The text passed
  // here must therefore be the one that samples::entry was given, or the data of this file and of
  // those behind it would be out of step.
  void addFile(const setup::FileEntry& entry, const std::string& data) {
    content.files.push_back(entry);
    content.fileData.insert(content.fileData.end(), data.begin(), data.end());
  }

  // An entry for the system folder (destination type 2) that is subject to the version check.
  // Tests add selfRegister, shared or replaceAtRestart to it as they need.
  setup::FileEntry component(const char* name, FileVersion version, const std::string& data) {
    setup::FileEntry entry = samples::entry(name, data, 2);
    entry.versionCheck = true;
    entry.version = version;
    return entry;
  }

  // Packs the content as it stands at the moment of the call, so a test can change it and install
  // again over the result of the previous run. Journal, errors and dialogs are not cleared here.
  // The result is the installer's exit code: 0 also when the user cancelled, 1 after an error was
  // shown.
  int run() {
    packer::PackageWriter writer(packer::Compression::Zlib);
    std::string path = folder.write(
        "setup.exe", packer::appendPackage(samples::bytesOf(samples::kStub), writer.write(content)));
    return setup::runInstaller(system, ui, path.c_str());
  }

  // Picks the journal entries of one kind and keeps their order. An entry shorter than the prefix
  // simply doesn't match, because compare stops at its end.
  std::vector<std::string> journalFrom(const std::string& prefix) const {
    std::vector<std::string> matching;
    for (const std::string& entry : system.journal) {
      if (entry.compare(0, prefix.size(), prefix) == 0) matching.push_back(entry);
    }
    return matching;
  }

  // The log in the default destination. The placeholder tells a log that was never written from an
  // empty one; tests that install elsewhere look the file up themselves.
  std::string log() const {
    auto found = system.files.find(kDestination + "\\Uninst.log");
    return found == system.files.end() ? std::string("(no log)") : found->second.bytes;
  }

  // A folder on the real disk: the package is read from an actual file, while the installation
  // itself touches only the fake system.
  TempFolder folder;
  packer::PackageContent content;
  FakeSystem system;
  FakeUi ui;
};

TEST_F(Installation, FilesLandInTheFolderOfTheirDestinationTypeWithTheirTime) {
  // The index of a name is also its destination type, from 0 to 6.
  const char* names[] = {"app.exe", "win.ini", "sys.dll", "font.ttf", "pf.txt", "common.dll", "tool.exe"};
  for (int type = 0; type < 7; ++type)
    addFile(samples::entry(names[type], std::string("data of ") + names[type], type),
            std::string("data of ") + names[type]);
  // A file two sub-folders deep and with a time of its own, which shows that the time comes from
  // the entry and is not one value for the whole package.
  setup::FileEntry help = samples::entry("index.htm", "<html>", 0, "help\\pictures\\");
  help.time = samples::time(31, 13, 1999, 23, 59, 58);
  addFile(help, "<html>");

  EXPECT_EQ(0, run());
  // Six paths for seven types: type 6 is the temporary folder, whose file is gone by the end and
  // is checked through the journal further down.
  const std::string expected[] = {
      kDestination + "\\app.exe",  "C:\\WINDOWS\\win.ini",
      kSystem + "\\sys.dll",       "C:\\WINDOWS\\Fonts\\font.ttf",
      "C:\\Program Files\\pf.txt", "C:\\Program Files\\Common Files\\common.dll",
  };
  for (int type = 0; type < 6; ++type) {
    // This has to come before the lookups below, because operator[] would quietly add an empty
    // file for a path that isn't there.
    ASSERT_EQ(1u, system.files.count(expected[type])) << expected[type];
    EXPECT_EQ(std::string("data of ") + names[type], system.files[expected[type]].bytes);
    EXPECT_TRUE(system.files[expected[type]].time == samples::time(1, 2, 2000, 20, 0, 0));
  }
  const FakeSystem::FakeFile& page = system.files[kDestination + "\\help\\pictures\\index.htm"];
  EXPECT_EQ("<html>", page.bytes);
  EXPECT_TRUE(page.time == samples::time(31, 13, 1999, 23, 59, 58));

  // The uninstaller is written before any other file.
  std::vector<std::string> writes = journalFrom("write ");
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ("write C:\\WINDOWS\\PLUnInst.exe", writes.front());
  EXPECT_EQ("MZ uninstaller", system.files["C:\\WINDOWS\\PLUnInst.exe"].bytes);
  // The folders of the destination types are created first, then the sub-folders of the help page
  // when its turn comes, each parent before its child.
  EXPECT_EQ(
      (std::vector<std::string>{"folder C:\\Program Files\\Quenzel", "folder C:\\Program Files\\Common Files",
                                "folder C:\\TEMP\\pl_temp", "folder C:\\Program Files\\Quenzel\\help",
                                "folder C:\\Program Files\\Quenzel\\help\\pictures"}),
      journalFrom("folder "));
  // The temporary folder and what was written into it are gone at the end.
  EXPECT_TRUE(system.wrote("C:\\TEMP\\pl_temp\\tool.exe"));
  EXPECT_EQ((std::vector<std::string>{"delete C:\\TEMP\\pl_temp\\tool.exe"}), journalFrom("delete "));
  EXPECT_EQ((std::vector<std::string>{"remove folder C:\\TEMP\\pl_temp"}), journalFrom("remove "));
  EXPECT_FALSE(system.exists("C:\\TEMP\\pl_temp"));

  EXPECT_EQ((std::vector<std::string>{"Reading data...", "Uncompressing data...", "Writing files..."}),
            ui.texts);
  // Seven files and the help page make eight steps; the uninstaller and the log don't count.
  EXPECT_EQ(8, ui.barRange);
  EXPECT_EQ(8, ui.steps);
  EXPECT_TRUE(ui.progressClosed);
  EXPECT_EQ("Quenzel Setup", ui.title);
  EXPECT_EQ((std::vector<std::string>{"finish"}), ui.dialogs);
  EXPECT_EQ("end session", system.journal.back());
}

TEST_F(Installation, WithoutFilesThereIsNoUncompressingStage) {
  EXPECT_EQ(0, run());
  EXPECT_EQ((std::vector<std::string>{"Reading data..."}), ui.texts);
  EXPECT_EQ(-1, ui.barRange);
  EXPECT_EQ("Quenzel\nDon'tCheckProgramNotRunning\n0\n0\n0\n0\n", log());
}

// A component already on the system, or none, and whether the packaged one takes its place. The
// field replaced stands for three effects at once: new bytes, a shared count and a registration.
struct VersionCase {
  const char* what;
  bool exists;
  bool hasVersion;
  FileVersion existing;
  bool replaced;
};

TEST_F(Installation, VersionCheckKeepsEqualAndNewerComponents) {
  const FileVersion packaged{6, 1, 97, 82};
  const VersionCase cases[] = {
      {"equal", true, true, {6, 1, 97, 82}, false},
      {"lower revision", true, true, {6, 1, 97, 81}, true},
      {"higher minor, lower build", true, true, {6, 2, 0, 0}, false},
      {"higher revision", true, true, {6, 1, 97, 83}, false},
      {"lower major, higher rest", true, true, {5, 99, 9999, 9999}, true},
      {"above 32767 compared unsigned", true, true, {6, 1, 40000, 0}, false},
      {"without version resource", true, false, {}, true},
      {"missing", false, false, {}, true},
  };
  // The names c0.ocx, c1.ocx and so on follow from the position in the table, so the checking loop
  // must count in the same way as this one.
  int index = 0;
  for (const VersionCase& versionCase : cases) {
    std::string name = "c" + std::to_string(index++) + ".ocx";
    std::string path = kSystem + "\\" + name;
    if (versionCase.exists && versionCase.hasVersion)
      system.addVersionedFile(path, "old", versionCase.existing);
    else if (versionCase.exists)
      system.addFile(path, "old");
    setup::FileEntry entry = component(name.c_str(), packaged, "new");
    // Both flags are set so that a component kept by the version check can be seen to skip
    // counting and registration too, and not just the copy.
    entry.selfRegister = true;
    entry.shared = true;
    addFile(entry, "new");
  }
  EXPECT_EQ(0, run());
  index = 0;
  for (const VersionCase& versionCase : cases) {
    std::string path = kSystem + "\\c" + std::to_string(index++) + ".ocx";
    EXPECT_EQ(versionCase.replaced ? "new" : "old", system.files[path].bytes) << versionCase.what;
    EXPECT_EQ(versionCase.replaced,
              system.value(Hive::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
                           path) != nullptr)
        << versionCase.what;
    // RegSvr32 gets the path in quotes followed by the silent switch, so the whole parameter
    // string identifies the component.
    bool registered =
        std::any_of(system.started.begin(), system.started.end(),
                    [&](const FakeSystem::Started& run) { return run.parameters == "\"" + path + "\" /s"; });
    EXPECT_EQ(versionCase.replaced, registered) << versionCase.what;
  }
}

TEST_F(Installation, SharedCountsStartAtOneOrTwoAndGrow) {
  const std::string sharedKey = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
  auto count = [&](std::uint32_t number) {
    FakeSystem::Value value;
    value.type = 4;
    value.number = number;
    return value;
  };
  system.addFile(kSystem + "\\nocount.dll", "old");
  system.addFile(kSystem + "\\zero.dll", "old");
  system.registry["HKLM\\" + sharedKey][kSystem + "\\zero.dll"] = count(0);
  system.addFile(kSystem + "\\three.dll", "old");
  system.registry["HKLM\\" + sharedKey][kSystem + "\\three.dll"] = count(3);
  system.addVersionedFile(kSystem + "\\newer.dll", "old", FileVersion{9, 0, 0, 0});
  system.registry["HKLM\\" + sharedKey][kSystem + "\\newer.dll"] = count(5);
  for (const char* name : {"fresh.dll", "nocount.dll", "zero.dll", "three.dll", "newer.dll"}) {
    setup::FileEntry entry = component(name, FileVersion{1, 0, 0, 0}, "new");
    entry.shared = true;
    addFile(entry, "new");
  }
  EXPECT_EQ(0, run());
  const std::pair<const char*, std::uint32_t> expected[] = {
      {"fresh.dll", 1}, {"nocount.dll", 2}, {"zero.dll", 2}, {"three.dll", 4}, {"newer.dll", 5}};
  for (const auto& [name, number] : expected) {
    const FakeSystem::Value* value = system.value(Hive::LocalMachine, sharedKey, kSystem + "\\" + name);
    ASSERT_NE(nullptr, value) << name;
    EXPECT_EQ(4, value->type);
    EXPECT_EQ(number, value->number) << name;
  }
  // the component skipped by the version check is not in the log
  EXPECT_EQ("Quenzel\nDon'tCheckProgramNotRunning\n0\n4\n" + kSystem + "\\fresh.dll\n" + kSystem +
                "\\nocount.dll\n" + kSystem + "\\zero.dll\n" + kSystem + "\\three.dll\n0\n0\n",
            log());
}

TEST_F(Installation, FileInUseWaitsBesideItsTargetForTheRestart) {
  system.addFile(kSystem + "\\busy.dll", "old");
  // Writing to it fails from here on, which sends the installer down the path of the waiting file.
  system.files[kSystem + "\\busy.dll"].inUse = true;
  setup::FileEntry entry = component("busy.dll", FileVersion{2, 0, 0, 0}, "new");
  entry.replaceAtRestart = true;
  entry.selfRegister = true;
  addFile(entry, "new");
  addFile(samples::entry("after.txt", "after", 0), "after");
  ui.answerRestartYes = false;

  EXPECT_EQ(0, run());
  // The file in use keeps its bytes until the restart; the new ones wait under the same name with
  // .new added and already carry the packaged time.
  EXPECT_EQ("old", system.files[kSystem + "\\busy.dll"].bytes);
  EXPECT_EQ("new", system.files[kSystem + "\\busy.dll.new"].bytes);
  EXPECT_TRUE(system.files[kSystem + "\\busy.dll.new"].time == samples::time(1, 2, 2000, 20, 0, 0));
  // One request that replaces the target: no deletion of it is scheduled.
  EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{
                {kSystem + "\\busy.dll.new", kSystem + "\\busy.dll"}}),
            system.pendingMoves);
  // Registration is still attempted, and with the name of the target, not with that of the waiting
  // file.
  ASSERT_EQ(1u, system.started.size());
  EXPECT_EQ(kSystem + "\\RegSvr32.exe", system.started[0].file);
  EXPECT_EQ("\"" + kSystem + "\\busy.dll\" /s", system.started[0].parameters);
  EXPECT_TRUE(system.started[0].wait);
  // A waiting file doesn't hold up the files behind it.
  EXPECT_EQ("after", system.files[kDestination + "\\after.txt"].bytes);
  // The restart dialog takes the place of the finish dialog, and answering No leaves Windows
  // running.
  EXPECT_EQ((std::vector<std::string>{"restart"}), ui.dialogs);
  EXPECT_EQ(0, system.restarts);
}

TEST_F(Installation, ReplacementThatCannotBeScheduledLeavesNothingScheduled) {
  system.addFile(kSystem + "\\busy.dll", "old");
  system.files[kSystem + "\\busy.dll"].inUse = true;
  // The waiting file can be written, but the request to move it over its target at the restart is
  // refused.
  system.restartRequestsFail = true;
  setup::FileEntry entry = samples::entry("busy.dll", "new", 2);
  entry.replaceAtRestart = true;
  addFile(entry, "new");
  EXPECT_EQ(1, run());
  EXPECT_EQ((std::vector<std::string>{setup::message::kRestartScheduleFailed}), ui.errors);
  EXPECT_TRUE(system.pendingMoves.empty());
  EXPECT_EQ("old", system.files[kSystem + "\\busy.dll"].bytes);
  EXPECT_TRUE(ui.dialogs.empty());
}

// One way the wait for RegSvr32 can go. The field waited is the simulated time in milliseconds
// until the installer stops waiting, and restInstalled tells whether the files behind the
// component still arrive.
struct RegistrationWaitCase {
  const char* what;
  int runTime;  // of RegSvr32, -1 when it never ends
  bool cancelWhileWaiting;
  bool answerYes;
  unsigned waited;
  bool restInstalled;
};

TEST_F(Installation, RegistrationIsWaitedForWithinALimitAndCancelEndsTheWait) {
  // A registration that never ends is given up after 60000 ms and the installation goes on. Cancel
  // is noticed after the first step of 100 ms and ends the wait whatever the answer is: No goes on
  // with the next file, Yes ends the installation.
  const RegistrationWaitCase cases[] = {
      {"a quick registration", 2000, false, false, 2000, true},
      {"one that never ends", -1, false, false, 60000, true},
      {"Cancel while it hangs, answered No", -1, true, false, FakeSystem::kWaitStep, true},
      {"Cancel while it hangs, answered Yes", -1, true, true, FakeSystem::kWaitStep, false},
  };
  setup::FileEntry entry = samples::entry("r.ocx", "ocx", 2);
  entry.selfRegister = true;
  addFile(entry, "ocx");
  addFile(samples::entry("after.txt", "after", 0), "after");
  for (const RegistrationWaitCase& wait : cases) {
    // Fresh fakes for each case: after.txt left by an earlier case would hide that a cancelled run
    // didn't write it, and the counts of questions and started programs would add up.
    system = FakeSystem();
    ui = FakeUi();
    system.programRunTimes[kSystem + "\\RegSvr32.exe"] = wait.runTime;
    // Cancel is pressed at the moment RegSvr32 starts, so the request is first taken during the
    // wait and not between two files.
    if (wait.cancelWhileWaiting) system.whenProgramStarts = [this] { ui.cancelPressed = true; };
    ui.answerExitYes = wait.answerYes;

    // Giving up on the registration and cancelling both count as a regular end, so the exit code
    // is 0 in each of these cases.
    EXPECT_EQ(0, run()) << wait.what;
    ASSERT_EQ(1u, system.started.size()) << wait.what;
    EXPECT_EQ(wait.waited, system.started[0].waitedMilliseconds) << wait.what;
    EXPECT_EQ(wait.runTime >= 0, system.started[0].ended) << wait.what;
    EXPECT_EQ(wait.cancelWhileWaiting ? 1 : 0, ui.exitQuestions) << wait.what;
    EXPECT_EQ(wait.restInstalled, system.files.count(kDestination + "\\after.txt") == 1) << wait.what;
    EXPECT_EQ(wait.restInstalled ? std::vector<std::string>{"finish"} : std::vector<std::string>{},
              ui.dialogs)
        << wait.what;
  }
}

TEST_F(Installation, RestartDialogAnsweredYesRestarts) {
  system.addFile(kSystem + "\\busy.dll", "old");
  system.files[kSystem + "\\busy.dll"].inUse = true;
  setup::FileEntry entry = samples::entry("busy.dll", "new", 2);
  entry.replaceAtRestart = true;
  addFile(entry, "new");
  content.header.runWhenDone = true;  // the restart dialog takes precedence
  ui.answerRestartYes = true;
  EXPECT_EQ(0, run());
  EXPECT_EQ((std::vector<std::string>{"restart"}), ui.dialogs);
  EXPECT_EQ(1, system.restarts);
  // The program meant to run when done isn't started, since Windows is about to restart.
  EXPECT_TRUE(system.started.empty());
}

TEST_F(Installation, FileInUseWithoutReplaceAtRestartEndsTheInstallation) {
  system.addFile(kDestination + "\\busy.exe", "old");
  system.files[kDestination + "\\busy.exe"].inUse = true;
  addFile(samples::entry("busy.exe", "new", 0), "new");
  EXPECT_EQ(1, run());
  EXPECT_EQ((std::vector<std::string>{"Unable to open file."}), ui.errors);
  EXPECT_TRUE(ui.dialogs.empty());
  // The log is written after the files, so an installation that stops at a file leaves none.
  EXPECT_EQ("(no log)", log());
}

TEST_F(Installation, OlderWindowsGetRenameLinesInWininit) {
  // Windows without the NT platform has no request for moving a file at the restart; there the
  // [Rename] section of wininit.ini does that work.
  system.systemVersion.ntPlatform = false;
  system.systemVersion.major = 4;
  // A section on either side and a line already in [Rename]: the new lines must go to the end of
  // that section, not to the end of the file, and the existing ones must survive.
  system.addFile("C:\\WINDOWS\\wininit.ini", "[Other]\r\nkey=1\r\n[Rename]\r\nNUL=C:\\OLD.TMP\r\n[Last]\r\n");
  for (const char* name : {"one.dll", "two.dll"}) {
    system.addFile("C:\\Program Files\\Common Files\\" + std::string(name), "old");
    system.files["C:\\Program Files\\Common Files\\" + std::string(name)].inUse = true;
    setup::FileEntry entry = samples::entry(name, "new", 5);
    entry.replaceAtRestart = true;
    addFile(entry, "new");
  }
  EXPECT_EQ(0, run());
  EXPECT_TRUE(system.pendingMoves.empty());
  // Each file takes two lines, and Windows works through them from top to bottom: NUL=target
  // deletes the old file, then target=waiting moves the new one into place. The paths are short
  // ones, because wininit.ini is handled before long names are available. Common Files stays long
  // here as the fake knows a short name only for C:\Program Files.
  EXPECT_EQ(
      "[Other]\r\nkey=1\r\n[Rename]\r\nNUL=C:\\OLD.TMP\r\n"
      "NUL=C:\\PROGRA~1\\Common Files\\one.dll\r\n"
      "C:\\PROGRA~1\\Common Files\\one.dll=C:\\PROGRA~1\\Common Files\\one.dll.new\r\n"
      "NUL=C:\\PROGRA~1\\Common Files\\two.dll\r\n"
      "C:\\PROGRA~1\\Common Files\\two.dll=C:\\PROGRA~1\\Common Files\\two.dll.new\r\n"
      "[Last]\r\n",
      system.files["C:\\WINDOWS\\wininit.ini"].bytes);
}

TEST_F(Installation, RegistryListsReplaceDestinationAndKeepTheirTypes) {
  setup::RegistryKeyItem user;
  user.path = "Software\\Quenzel\\Settings";
  // Each value is a registry type followed by name and data in one text, divided at the equals
  // sign. The list mixes ordinary values with the borders: no equals sign, nothing at all, an
  // empty name and empty data.
  user.values = {{1, "Songs=<Destination>\\songs"},
                 {4, "Count=3"},
                 {4, "Negative=-1"},
                 {3, "Raw= 17 apples"},
                 {1, "no equals sign"},
                 {1, ""},
                 {1, "=default value"},
                 {1, "Empty="}};
  content.userRegistry.push_back(user);
  // This key comes before the one that can be written, so the test also shows that a key that
  // cannot be created is passed over and the next one is still handled.
  setup::RegistryKeyItem locked;
  locked.path = "Software\\Locked";
  locked.values = {{1, "A=b"}};
  content.machineRegistry.push_back(locked);
  setup::RegistryKeyItem machine;
  machine.path = "Software\\Quenzel";
  machine.values = {{1, "Path=<Destination>"}};
  content.machineRegistry.push_back(machine);
  system.lockedKeys.insert("HKLM\\Software\\Locked");

  EXPECT_EQ(0, run());
  const std::string key = "Software\\Quenzel\\Settings";
  ASSERT_NE(nullptr, system.value(Hive::CurrentUser, key, "Songs"));
  EXPECT_EQ(kDestination + "\\songs", system.value(Hive::CurrentUser, key, "Songs")->text);
  EXPECT_EQ(1, system.value(Hive::CurrentUser, key, "Songs")->type);
  EXPECT_EQ(3u, system.value(Hive::CurrentUser, key, "Count")->number);
  // The text -1 is stored as a 32-bit number with all bits set.
  EXPECT_EQ(0xffffffffu, system.value(Hive::CurrentUser, key, "Negative")->number);
  // The value keeps its type 3 but its data is read as a number: leading blanks are skipped and
  // reading stops at the first character that isn't a digit, so " 17 apples" gives 17.
  EXPECT_EQ(3, system.value(Hive::CurrentUser, key, "Raw")->type);
  EXPECT_EQ(17u, system.value(Hive::CurrentUser, key, "Raw")->number);
  // An empty name addresses the default value of the key.
  EXPECT_EQ("default value", system.value(Hive::CurrentUser, key, "")->text);
  EXPECT_EQ("", system.value(Hive::CurrentUser, key, "Empty")->text);
  // Eight texts give six values, as the one without an equals sign and the empty one are skipped.
  EXPECT_EQ(6u, system.registry["HKCU\\" + key].size());
  EXPECT_EQ(kDestination, system.value(Hive::LocalMachine, "Software\\Quenzel", "Path")->text);
  EXPECT_EQ(0u, system.registry.count("HKLM\\Software\\Locked"));
}

TEST_F(Installation, FileTypesAreQuotedOnceAndAnnouncedOnlyWhenChanged) {
  setup::Association song{
      "qzn", "Quenzel.Song", "Quenzel song", "<Destination>\\Quenzel.exe", "<Destination>\\Quenzel.exe", 0};
  setup::Association quoted{
      "qzb", "Quenzel.Old", "Old song", "\"<Destination>\\Quenzel.exe\"", "\"C:\\icons\\old.ico\"", 3};
  content.associations = {song, quoted};
  EXPECT_EQ(0, run());
  EXPECT_EQ("Quenzel.Song", system.value(Hive::ClassesRoot, ".qzn", "")->text);
  EXPECT_EQ("Quenzel song", system.value(Hive::ClassesRoot, "Quenzel.Song", "")->text);
  EXPECT_EQ("\"" + kDestination + "\\Quenzel.exe\" \"%1\"",
            system.value(Hive::ClassesRoot, "Quenzel.Song\\shell\\open\\command", "")->text);
  EXPECT_EQ("\"" + kDestination + "\\Quenzel.exe\",0",
            system.value(Hive::ClassesRoot, "Quenzel.Song\\DefaultIcon", "")->text);
  EXPECT_EQ("\"" + kDestination + "\\Quenzel.exe\" \"%1\"",
            system.value(Hive::ClassesRoot, "Quenzel.Old\\shell\\open\\command", "")->text);
  EXPECT_EQ("\"C:\\icons\\old.ico\",3",
            system.value(Hive::ClassesRoot, "Quenzel.Old\\DefaultIcon", "")->text);
  EXPECT_EQ(1, system.associationNotices);
  // The log names them for the uninstaller, behind the lists the older logs end with.
  EXPECT_EQ("Quenzel\nDon'tCheckProgramNotRunning\n0\n0\n2\n.qzn\nQuenzel.Song\n.qzb\nQuenzel.Old\n0\n",
            log());

  // Installing again over matching values changes nothing and tells nobody.
  EXPECT_EQ(0, run());
  EXPECT_EQ(1, system.associationNotices);
  // Only the extension pointing elsewhere is not a change of the type.
  system.registry["HKCR\\.qzn"][""].text = "Other.Type";
  EXPECT_EQ(0, run());
  EXPECT_EQ(1, system.associationNotices);
  EXPECT_EQ("Quenzel.Song", system.value(Hive::ClassesRoot, ".qzn", "")->text);
  system.registry["HKCR\\Quenzel.Song\\DefaultIcon"][""].text = "\"other.ico\",0";
  EXPECT_EQ(0, run());
  EXPECT_EQ(2, system.associationNotices);
}

TEST_F(Installation, FileTypeWithoutCommandOrIconIsRefusedBeforeAnythingIsWritten) {
  // Gives the installer something to write, without which the checks of the journal would prove
  // little.
  addFile(samples::entry("app.exe", "app", 0), "app");
  const setup::Association withoutCommand{"qzn", "Quenzel.Song", "Quenzel song", "", "icon.ico", 0};
  const setup::Association withoutIcon{"qzn", "Quenzel.Song", "Quenzel song", "app.exe", "", 0};
  for (const setup::Association& association : {withoutCommand, withoutIcon}) {
    content.associations = {association};
    ui.errors.clear();
    EXPECT_EQ(1, run());
    // The installer looks at the first character of command and icon, and an empty text has none;
    // the exception from that access is what the user sees.
    EXPECT_EQ((std::vector<std::string>{"String::[] out of bounds"}), ui.errors);
    EXPECT_TRUE(journalFrom("write").empty());
    EXPECT_TRUE(journalFrom("folder").empty());
  }
}

TEST_F(Installation, RunListWaitsForEachProgramAndSkipsOldSystemsOnly) {
  // Program, parameters and whether it is for old systems only. The first is skipped on the fake's
  // default system and the third cannot be started, which leaves two that run.
  content.runList = {{"<Temp>\\old-runtime.exe", "/q", true},
                     {"<Temp>\\runtime.exe", "/r:n <Temp>", false},
                     {"C:\\missing.exe", "", false},
                     {"C:\\last.exe", "", false}};
  addFile(samples::entry("runtime.exe", "MZ", 6), "MZ");
  system.failingPrograms.insert("C:\\missing.exe");
  // Ten minutes, far above the 60 seconds allowed to a registration: programs of the run list have
  // no such limit.
  system.programRunTimes["C:\\TEMP\\pl_temp\\runtime.exe"] = 10 * 60 * 1000;
  EXPECT_EQ(0, run());
  ASSERT_EQ(2u, system.started.size());
  EXPECT_EQ("C:\\TEMP\\pl_temp\\runtime.exe", system.started[0].file);
  // The placeholder for the temporary folder is replaced in the program's path but not in its
  // parameters.
  EXPECT_EQ("/r:n <Temp>", system.started[0].parameters);
  EXPECT_TRUE(system.started[0].wait);
  EXPECT_TRUE(system.started[0].ended);  // however long it takes
  EXPECT_EQ(10u * 60u * 1000u, system.started[0].waitedMilliseconds);
  EXPECT_EQ("C:\\last.exe", system.started[1].file);
  // The temporary folder goes after the programs that may come from it.
  auto removal = std::find(system.journal.begin(), system.journal.end(), "remove folder C:\\TEMP\\pl_temp");
  auto lastStart = std::find(system.journal.begin(), system.journal.end(), "open C:\\last.exe ");
  // If the start of the last program isn't in the journal, lastStart is the end and the first
  // comparison fails, so a program that never ran cannot pass as one that ran in time.
  EXPECT_TRUE(lastStart < removal && removal != system.journal.end());

  // Both NT with major version 4 and a system without the NT platform count as old, so there the
  // first program of the list runs as well: three starts instead of two.
  for (setup::SystemVersion older : {setup::SystemVersion{true, 4}, setup::SystemVersion{false, 4}}) {
    // The fixture's run is tied to its own system and windows, so the package is put together and
    // started by hand for the second pair.
    FakeSystem oldSystem;
    oldSystem.systemVersion = older;
    oldSystem.failingPrograms.insert("C:\\missing.exe");
    FakeUi oldUi;
    packer::PackageWriter writer(packer::Compression::Zlib);
    std::string path = folder.write(
        "old.exe", packer::appendPackage(samples::bytesOf(samples::kStub), writer.write(content)));
    EXPECT_EQ(0, setup::runInstaller(oldSystem, oldUi, path.c_str()));
    ASSERT_EQ(3u, oldSystem.started.size());
    EXPECT_EQ("C:\\TEMP\\pl_temp\\old-runtime.exe", oldSystem.started[0].file);
  }
}

// A way for a link to get into the path of the temporary folder. An empty message means that the
// installation must succeed in spite of it; otherwise it is the error that ends it.
struct TemporaryLinkCase {
  const char* what;
  const char* subFolder;  // of the file written into the temporary folder
  void (*arrange)(FakeSystem&);
  const char* message;
};

TEST_F(Installation, TemporaryFolderNeverLeadsThroughALink) {
  const std::string temporary = "C:\\TEMP\\pl_temp";
  const TemporaryLinkCase cases[] = {
      {"the folder is a link", "", [](FakeSystem& s) { s.links["C:\\TEMP\\pl_temp"] = "C:\\Elsewhere"; }, ""},
      {"a link inside a leftover folder", "sub\\",
       [](FakeSystem& s) {
         // A real folder left by an earlier installation, with a file in it and a link below: the
         // link has to go before tool.exe is written to sub.
         s.addFile("C:\\TEMP\\pl_temp\\left over.txt", "old");
         s.links["C:\\TEMP\\pl_temp\\sub"] = "C:\\Elsewhere";
       },
       ""},
      {"a program puts a link in its place", "",
       [](FakeSystem& s) {
         // The swap happens after the installer has written its files, so the clean-up at the end
         // is what meets the link. It must remove the link itself and not follow it to the files
         // behind.
         s.whenProgramStarts = [&s] {
           s.files.erase("C:\\TEMP\\pl_temp\\tool.exe");
           s.folders.erase("C:\\TEMP\\pl_temp");
           s.links["C:\\TEMP\\pl_temp"] = "C:\\Elsewhere";
         };
       },
       ""},
      {"a link that cannot be removed", "",
       [](FakeSystem& s) {
         s.links["C:\\TEMP\\pl_temp"] = "C:\\Elsewhere";
         s.fixedLinks.insert("C:\\TEMP\\pl_temp");
       },
       "Unable to create directory."},
  };
  // The loop adds a file to the content in each case, so every pass starts again from this copy.
  packer::PackageContent base = content;
  for (const TemporaryLinkCase& link : cases) {
    system = FakeSystem();
    ui = FakeUi();
    content = base;
    addFile(samples::entry("tool.exe", "MZ tool", 6, link.subFolder), "MZ tool");
    content.runList = {
        {std::string("<Temp>\\").append(link.subFolder).append("tool.exe").c_str(), "", false}};
    // Stands for files of somebody else behind the link; it must still be there with the same
    // bytes after each case.
    system.addFile("C:\\Elsewhere\\precious.txt", "mine");
    link.arrange(system);

    bool refused = *link.message != '\0';
    EXPECT_EQ(refused ? 1 : 0, run()) << link.what;
    EXPECT_EQ(refused ? std::vector<std::string>{link.message} : std::vector<std::string>{}, ui.errors)
        << link.what;
    EXPECT_EQ("mine", system.files["C:\\Elsewhere\\precious.txt"].bytes) << link.what;
    // Not one request may name the folder behind the link, even if it would have done no damage.
    for (const std::string& entry : system.journal)
      EXPECT_EQ(std::string::npos, entry.find("Elsewhere")) << link.what << ": " << entry;
    if (refused) {
      EXPECT_TRUE(journalFrom("write").empty()) << link.what;
      continue;
    }
    // The file has been deleted again by now, so the question is whether it was ever written under
    // this path.
    EXPECT_TRUE(system.wrote(temporary + "\\" + link.subFolder + "tool.exe")) << link.what;
    ASSERT_EQ(1u, system.started.size()) << link.what;
    EXPECT_EQ(temporary + "\\" + link.subFolder + "tool.exe", system.started[0].file) << link.what;
    EXPECT_FALSE(system.exists(temporary.c_str())) << link.what;
  }
}

TEST_F(Installation, CancelAnsweredNoGoesOnWithTheNextFile) {
  for (const char* name : {"1.txt", "2.txt", "3.txt"}) addFile(samples::entry(name, name, 0), name);
  // The press comes while the second file is being written; the question follows once that file is
  // complete.
  ui.cancelAfterFile = 2;
  ui.answerExitYes = false;
  EXPECT_EQ(0, run());
  EXPECT_EQ(1, ui.exitQuestions);
  EXPECT_TRUE(system.files.count(kDestination + "\\3.txt"));
  EXPECT_EQ((std::vector<std::string>{"finish"}), ui.dialogs);
  EXPECT_NE("(no log)", log());
}

TEST_F(Installation, CancelAnsweredYesLeavesWrittenFilesAndNothingElse) {
  // The shortcut, the registry value and the run list give the later stages something to do, so
  // that their absence below shows that the cancelled run never reached them.
  content.header.desktopShortcut = true;
  for (const char* name : {"1.txt", "2.txt", "3.txt"}) addFile(samples::entry(name, name, 0), name);
  content.userRegistry.push_back({"Software\\Quenzel", {{1, "A=b"}}});
  content.runList = {{"C:\\runtime.exe", "", false}};
  ui.cancelAfterFile = 2;
  ui.answerExitYes = true;
  EXPECT_EQ(0, run());
  // The file during which Cancel was pressed is finished and stays, and nothing already written is
  // taken back.
  EXPECT_TRUE(system.files.count(kDestination + "\\2.txt"));
  EXPECT_FALSE(system.files.count(kDestination + "\\3.txt"));
  EXPECT_TRUE(ui.progressClosed);
  EXPECT_TRUE(ui.dialogs.empty());
  EXPECT_TRUE(ui.errors.empty());
  EXPECT_EQ("(no log)", log());
  EXPECT_TRUE(journalFrom("shortcut").empty());
  EXPECT_TRUE(system.started.empty());
  EXPECT_EQ(0u, system.registry.count("HKCU\\Software\\Quenzel"));
  EXPECT_EQ(0u,
            system.registry.count("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quenzel"));
}

TEST_F(Installation, ShortcutsLogAndUninstallKey) {
  content.header.programsShortcut = true;
  content.header.desktopShortcut = true;
  content.header.startupShortcut = true;
  content.header.closeRunningProgram = true;
  content.header.windowClass = "QuenzelMain";
  setup::FileEntry shared = samples::entry("shared.dll", "dll", 2);
  shared.shared = true;
  addFile(shared, "dll");

  EXPECT_EQ(0, run());
  EXPECT_EQ("close QuenzelMain", system.journal.at(1));  // before anything is written
  const std::string target = kDestination + "\\Quenzel.exe in " + kDestination;
  EXPECT_EQ((std::vector<std::string>{
                "shortcut C:\\Users\\me\\Start Menu\\Programs\\Quenzel.lnk -> " + target,
                "shortcut C:\\Users\\me\\Desktop\\Quenzel.lnk -> " + target,
                "shortcut C:\\Users\\me\\Start Menu\\Programs\\Startup\\Quenzel.lnk -> " + target,
            }),
            journalFrom("shortcut"));
  EXPECT_EQ(
      "Quenzel\nCheckProgramNotRunning\nQuenzelMain\n3\n"
      "C:\\Users\\me\\Start Menu\\Programs\\Quenzel.lnk\n"
      "C:\\Users\\me\\Desktop\\Quenzel.lnk\n"
      "C:\\Users\\me\\Start Menu\\Programs\\Startup\\Quenzel.lnk\n"
      "1\n" +
          kSystem + "\\shared.dll\n0\n0\n",
      log());
  const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quenzel";
  EXPECT_EQ("Quenzel", system.value(Hive::LocalMachine, key, "DisplayName")->text);
  EXPECT_EQ("C:\\WINDOWS\\PLUnInst.exe " + kDestination + "\\Uninst.log",
            system.value(Hive::LocalMachine, key, "UninstallString")->text);
}

TEST_F(Installation, OnlyTheDesktopShortcut) {
  content.header.desktopShortcut = true;
  EXPECT_EQ(0, run());
  EXPECT_EQ("Quenzel\nDon'tCheckProgramNotRunning\n1\nC:\\Users\\me\\Desktop\\Quenzel.lnk\n0\n0\n0\n", log());
  EXPECT_EQ("", system.closedWindowClass);
}

TEST_F(Installation, MissingShellLinkObjectWritesNoShortcutAndNoError) {
  content.header.desktopShortcut = true;
  system.shellLinkMissing = true;
  EXPECT_EQ(0, run());
  EXPECT_EQ("Quenzel\nDon'tCheckProgramNotRunning\n0\n0\n0\n0\n", log());
}

TEST_F(Installation, RunWhenDoneStartsTheProgramInsteadOfTheFinishDialog) {
  content.header.runWhenDone = true;
  EXPECT_EQ(0, run());
  ASSERT_EQ(1u, system.started.size());
  EXPECT_EQ(kDestination + "\\Quenzel.exe", system.started[0].file);
  EXPECT_EQ(kDestination, system.started[0].folder);
  // The installer starts the program and ends without waiting for it, unlike those of the run
  // list.
  EXPECT_FALSE(system.started[0].wait);
  EXPECT_TRUE(ui.dialogs.empty());

  // The second run goes over the first one's result and fails at its very last step, which is
  // still reported as an error with exit code 1.
  system.failingPrograms.insert(kDestination + "\\Quenzel.exe");
  EXPECT_EQ(1, run());
  EXPECT_EQ((std::vector<std::string>{"Unable to run program."}), ui.errors);
}

TEST_F(Installation, WizardChoicesDecideWhereAndWhichShortcuts) {
  addFile(samples::entry("app.exe", "app", 0), "app");
  content.header.welcomePage = content.header.licence = true;
  content.header.destinationPage = content.header.shortcutsPage = true;
  content.header.desktopShortcut = content.header.programsShortcut = true;
  content.licence = "Terms of use";
  system.specialFolders[setup::kProgramsFolder] = "C:\\Start\\Programs";
  std::string licenceSeen;
  ui.wizardUser = [&](setup::Wizard& wizard) {
    licenceSeen = wizard.licenceText().c_str();
    EXPECT_EQ("C:\\Program Files\\Quenzel", std::string(wizard.destination().c_str()));
    EXPECT_TRUE(wizard.leaveDestination("C:\\Music\\Quenzel\\").leave);
    wizard.choices().desktop = false;
    return true;
  };
  EXPECT_EQ(0, run());
  EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
  EXPECT_EQ(1, ui.wizardsShown);
  EXPECT_EQ("Terms of use", licenceSeen);
  EXPECT_TRUE(system.wrote("C:\\Music\\Quenzel\\app.exe"));
  auto written = system.files.find("C:\\Music\\Quenzel\\Uninst.log");
  ASSERT_NE(system.files.end(), written);
  // The files written into the destination close the log, relative to it.
  EXPECT_EQ("Quenzel\nDon'tCheckProgramNotRunning\n1\nC:\\Start\\Programs\\Quenzel.lnk\n0\n0\n1\napp.exe\n",
            written->second.bytes);
}

TEST_F(Installation, CancelledWizardInstallsNothingAndEndsWithZero) {
  addFile(samples::entry("app.exe", "app", 0), "app");
  content.header.destinationPage = true;
  // Returning false stands for leaving the wizard without its final button.
  ui.wizardUser = [](setup::Wizard&) { return false; };
  EXPECT_EQ(0, run());
  EXPECT_TRUE(journalFrom("write").empty());
  EXPECT_TRUE(journalFrom("folder").empty());
  EXPECT_FALSE(ui.progressOpen);
  EXPECT_TRUE(ui.dialogs.empty());
  EXPECT_TRUE(ui.errors.empty());
}

TEST_F(Installation, PackageWithoutPagesShowsNoWizard) {
  addFile(samples::entry("app.exe", "app", 0), "app");
  EXPECT_EQ(0, run());
  EXPECT_EQ(0, ui.wizardsShown);
  EXPECT_TRUE(system.wrote(kDestination + "\\app.exe"));
}

TEST_F(Installation, UnsafeOrDamagedPackagesWriteNothing) {
  addFile(samples::entry("app.exe", "app", 0), "app");
  // The harmless file comes first. Nothing may be written all the same, so the names of the whole
  // package have to be checked before the first file is copied.
  addFile(samples::entry("evil.dll", "evil", 0, "..\\..\\WINDOWS\\"), "evil");
  EXPECT_EQ(1, run());
  EXPECT_EQ((std::vector<std::string>{setup::message::kUnsafeName}), ui.errors);
  EXPECT_TRUE(journalFrom("write").empty());
  EXPECT_TRUE(journalFrom("folder").empty());

  content.files.pop_back();
  // Cuts the data back to the three bytes of "app" to match the one entry left.
  content.fileData.resize(3);
  // The program's name is joined to the destination for shortcuts and for the start at the end, so
  // it is held to the same rule as the names of files.
  content.header.programFile = "..\\..\\WINDOWS\\system32\\cmd.exe";
  content.header.desktopShortcut = true;
  content.header.runWhenDone = true;
  ui.errors.clear();
  EXPECT_EQ(1, run());
  EXPECT_EQ((std::vector<std::string>{setup::message::kUnsafeName}), ui.errors);
  EXPECT_TRUE(journalFrom("write").empty());
  EXPECT_TRUE(journalFrom("shortcut").empty());
  EXPECT_TRUE(system.started.empty());

  content.header.programFile = "Quenzel.exe";
  content.header.runWhenDone = false;
  content.header.closeRunningProgram = true;
  // The log has one item to a line. With these line breaks the class W would be followed by "1",
  // "C:\boot.ini" and "0", which reads as one shortcut to remove and no shared files.
  content.header.windowClass = "W\n1\nC:\\boot.ini\n0";
  ui.errors.clear();
  EXPECT_EQ(1, run());
  EXPECT_EQ((std::vector<std::string>{setup::message::kReadError}), ui.errors);
  EXPECT_TRUE(journalFrom("write").empty());
  EXPECT_EQ("(no log)", log());

  // Valid again, so the cut below is the one thing wrong with the package.
  content.header.windowClass = "QuenzelMain";
  packer::PackageWriter writer(packer::Compression::Zlib);
  setup::Bytes package = writer.write(content);
  package.pop_back();  // the run list count loses a byte
  std::string path =
      folder.write("cut.exe", packer::appendPackage(samples::bytesOf(samples::kStub), package));
  ui.errors.clear();
  EXPECT_EQ(1, setup::runInstaller(system, ui, path.c_str()));
  EXPECT_EQ((std::vector<std::string>{setup::message::kReadError}), ui.errors);
  EXPECT_TRUE(journalFrom("write").empty());
}

// Something that goes wrong and the message it must end with. The functions are plain pointers
// without captures, so they work on the system and the content they are given. When beforeAnyWrite
// is false nothing is claimed about writes.
struct FailureCase {
  const char* what;
  void (*arrange)(FakeSystem&, packer::PackageContent&);
  const char* message;
  bool beforeAnyWrite;  // found before the uninstaller is written
};

TEST_F(Installation, FailuresEndWithTheirMessage) {
  const FailureCase cases[] = {
      {"COM", [](FakeSystem& s, packer::PackageContent&) { s.comFails = true; }, "Unable to initialise COM.",
       true},
      {"fonts folder", [](FakeSystem& s, packer::PackageContent&) { s.specialFolders.erase(20); },
       "Unable to determine path.", true},
      {"common files",
       [](FakeSystem& s, packer::PackageContent&) {
         s.registry["HKLM\\Software\\Microsoft\\Windows\\CurrentVersion"].erase("CommonFilesDir");
       },
       "Unable to determine path.", true},
      {"Windows folder", [](FakeSystem& s, packer::PackageContent&) { s.windowsPath = ""; },
       "Unable to determine path.", true},
      {"system folder", [](FakeSystem& s, packer::PackageContent&) { s.systemPath = ""; },
       "Unable to determine path.", true},
      {"system folder for RegSvr32 only",
       [](FakeSystem& s, packer::PackageContent& c) {
         s.systemPath = "";
         // r.ocx was the one file for the system folder. With it moved to the destination, that
         // folder is needed just for the path of RegSvr32, and its absence must still be found
         // early.
         c.files[3].destinationType = 0;
       },
       "Unable to determine path.", true},
      {"temp path", [](FakeSystem& s, packer::PackageContent&) { s.userTempPath = ""; },
       "Unable to determine path.", true},
      {"folder", [](FakeSystem& s, packer::PackageContent&) { s.uncreatableFolders.insert(kDestination); },
       "Unable to create directory.", false},
      {"registration",
       [](FakeSystem& s, packer::PackageContent&) { s.failingPrograms.insert(kSystem + "\\RegSvr32.exe"); },
       "Unable to register file.", false},
      {"shared key",
       [](FakeSystem& s, packer::PackageContent&) {
         s.lockedKeys.insert("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs");
       },
       "Unable to open registry key.", false},
      {"uninstall key",
       [](FakeSystem& s, packer::PackageContent&) {
         s.lockedKeys.insert("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quenzel");
       },
       "Unable to create registry key.", false},
      {"shortcut folder",
       [](FakeSystem& s, packer::PackageContent& c) {
         // The folder of a shortcut is asked for when the shortcuts are made, after the files, so
         // this failure cannot come before the first write.
         s.specialFolders.erase(7);
         c.header.startupShortcut = true;
       },
       "Unable to determine path.", false},
      {"shortcut",
       [](FakeSystem& s, packer::PackageContent& c) {
         s.shortcutsFail = true;
         c.header.programsShortcut = true;
       },
       "Unable to create shortcut.", false},
  };
  packer::PackageContent base = content;
  const char* names[] = {"app.exe", "f.ttf", "c.dll", "r.ocx"};
  const int types[] = {0, 3, 5, 2};
  // One file of one byte for each place the cases take away: destination, fonts, common files and
  // system folder. The last one also registers itself and is shared, so that those two stages have
  // work that can fail.
  for (int index = 0; index < 4; ++index) {
    setup::FileEntry entry = samples::entry(names[index], "x", types[index]);
    entry.selfRegister = index == 3;
    entry.shared = index == 3;
    base.files.push_back(entry);
    base.fileData.push_back('x');
  }
  for (const FailureCase& failure : cases) {
    system = FakeSystem();
    ui = FakeUi();
    // Some cases change the content too, so it is restored along with the fakes.
    content = base;
    failure.arrange(system, content);
    EXPECT_EQ(1, run()) << failure.what;
    EXPECT_EQ((std::vector<std::string>{failure.message}), ui.errors) << failure.what;
    EXPECT_TRUE(ui.dialogs.empty()) << failure.what;
    if (failure.beforeAnyWrite) {
      EXPECT_TRUE(journalFrom("write").empty()) << failure.what;
    }
  }
}

TEST_F(Installation, ProgramFilesFolderFallsBackStepByStep) {
  const std::string versionKey = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion";
  system.registry[versionKey].erase("ProgramFilesPath");
  FakeSystem::Value dir;
  dir.type = 1;
  // On another drive, so that the result cannot be mistaken for the built-in default.
  dir.text = "D:\\Programs";
  system.registry[versionKey]["ProgramFilesDir"] = dir;
  system.folders.insert("D:");
  EXPECT_EQ(0, run());
  EXPECT_TRUE(system.files.count("D:\\Programs\\Quenzel\\Uninst.log"));

  // Without the key neither value is left and C:\Program Files is used. The folder for common
  // files can't be determined now either, which does no harm as the package has no file that goes
  // there.
  system.registry.erase(versionKey);
  EXPECT_EQ(0, run());
  EXPECT_TRUE(system.files.count("C:\\Program Files\\Quenzel\\Uninst.log"));
}

}  // namespace

namespace {

// Installing again, where any user may have put links into the earlier
// installation's folder: setup writes through none of them, and says which.
TEST_F(Installation, LinksInTheProductFolderAreNeverWrittenThrough) {
  const std::string pictures = "C:\\Users\\me\\Pictures";
  const struct {
    std::string link;
    std::string target;
  } cases[] = {
      {kDestination + "\\skin", pictures},
      {kDestination + "\\skin\\play.bmp", pictures + "\\play.bmp"},
      {kDestination, pictures},
  };
  addFile(samples::entry("Quenzel.exe", "MZ", 0), "MZ");
  addFile(samples::entry("play.bmp", "BM ours", 0, "skin\\"), "BM ours");
  for (const auto& c : cases) {
    system = FakeSystem();
    ui = FakeUi();
    system.addFile(pictures + "\\play.bmp", "the user's picture");
    system.folders.insert(kDestination);
    system.folders.insert(kDestination + "\\skin");
    system.links[c.link] = c.target;
    EXPECT_EQ(1, run()) << c.link;
    EXPECT_EQ((std::vector<std::string>{
                  support::String::format(setup::message::kWritesThroughLink, c.link.c_str()).c_str()}),
              ui.errors)
        << c.link;
    EXPECT_EQ("the user's picture", system.files[pictures + "\\play.bmp"].bytes) << c.link;
    EXPECT_FALSE(system.files.count(pictures + "\\Quenzel.exe")) << c.link;
  }
}

// A package naming one shared component twice counts one use of it.
TEST_F(Installation, ASharedComponentIsCountedOncePerInstallation) {
  for (int twice = 0; twice < 2; ++twice) {
    setup::FileEntry entry = samples::entry("engine.dll", "MZ", 2);
    entry.shared = true;
    addFile(entry, "MZ");
  }
  EXPECT_EQ(0, run());
  const FakeSystem::Value* count =
      system.value(Hive::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
                   kSystem + "\\engine.dll");
  ASSERT_NE(nullptr, count);
  EXPECT_EQ(1u, count->number);
  EXPECT_EQ("Quenzel\nDon'tCheckProgramNotRunning\n0\n1\n" + kSystem + "\\engine.dll\n0\n0\n", log());
}

// The longest path below the destination decides how long it may be:
// refused before anything is written, with the limit in the message.
TEST_F(Installation, ADestinationTooLongForThePackagesPathsIsRefusedBeforeWriting) {
  addFile(samples::entry("Quenzel.exe", "MZ", 0), "MZ");
  addFile(samples::entry("keys.png", "PNG", 0, "help\\pictures\\"), "PNG");  // 23 characters below
  content.header.destinationPage = true;
  std::string destination = "C:\\Music";
  while (destination.size() < 240) destination += "\\abcdefgh";
  destination.resize(240);
  ui.wizardUser = [&](setup::Wizard& wizard) { return wizard.leaveDestination(destination.c_str()).leave; };
  EXPECT_EQ(1, run());
  EXPECT_EQ((std::vector<std::string>{support::String::format(setup::message::kDestinationTooLongForFiles,
                                                              destination.c_str(), 23, 259, 236)
                                          .c_str()}),
            ui.errors);
  EXPECT_TRUE(journalFrom("write").empty());
  EXPECT_TRUE(journalFrom("folder").empty());

  destination.resize(236);
  ui = FakeUi();
  ui.wizardUser = [&](setup::Wizard& wizard) { return wizard.leaveDestination(destination.c_str()).leave; };
  EXPECT_EQ(0, run());
  EXPECT_TRUE(system.files.count(destination + "\\help\\pictures\\keys.png"));
}

}  // namespace
