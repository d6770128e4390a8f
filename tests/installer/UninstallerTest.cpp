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

    bool ask(const OrvLib::String& question, const OrvLib::String& caption) override
    {
        asked.push_back(std::string(caption.c_str()) + "|" + question.c_str());
        if (std::string(caption.c_str()) == uninstaller::kConfirmCaption)
            return confirm;
        bool answer = deleteAnswers.empty() ? false : deleteAnswers.front();
        if (!deleteAnswers.empty())
            deleteAnswers.erase(deleteAnswers.begin());
        return answer;
    }
    void tell(const OrvLib::String& text, const OrvLib::String& caption, uninstaller::Icon) override
    {
        told.push_back(std::string(caption.c_str()) + "|" + text.c_str());
    }
    void showError(const OrvLib::Exception& error) override { errors.push_back(error.message().c_str()); }
};

std::string logOf(const std::vector<std::string>& shortcuts, const std::vector<std::string>& shared,
                  const std::string& check = "Don'tCheckProgramNotRunning\n")
{
    std::string log = "Quenzel\n" + check + std::to_string(shortcuts.size()) + "\n";
    for (const std::string& path : shortcuts)
        log += path + "\n";
    log += std::to_string(shared.size()) + "\n";
    for (const std::string& path : shared)
        log += path + "\n";
    return log;
}

// An installed Quenzel: its folder with a sub-folder, two shortcuts, two
// shared components (used by one and two products) and its uninstall key.
class Uninstalling : public testing::Test {
protected:
    Uninstalling()
    {
        system.addFile(kFolder + "\\Quenzel.exe", "MZ");
        system.addFile(kFolder + "\\help\\keys.png", "PNG");
        system.addFile(kProgramsLink, "link");
        system.addFile(kDesktopLink, "link");
        system.addFile(kOnceShared, "MZ once");
        system.addFile(kTwiceShared, "MZ twice");
        setCount(kOnceShared, 1);
        setCount(kTwiceShared, 2);
        system.registry[kUninstallKey]["DisplayName"].text = "Quenzel";
        writeLog(logOf({kProgramsLink, kDesktopLink}, {kOnceShared, kTwiceShared}));
    }

    void setCount(const std::string& path, std::uint32_t count)
    {
        FakeSystem::Value& value = system.registry[kSharedKey][path];
        value.type = 4;
        value.number = count;
    }
    const FakeSystem::Value* count(const std::string& path) const
    {
        return system.value(Hive::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", path);
    }
    void writeLog(const std::string& text) { system.addFile(kLogPath, text); }
    int run(const std::string& arguments = kLogPath)
    {
        system.journal.clear();
        return uninstaller::runUninstaller(system, ui, arguments.c_str());
    }
    bool changedNothing() const
    {
        for (const std::string& entry : system.journal) {
            if (entry.compare(0, 6, "delete") == 0 || entry.compare(0, 6, "remove") == 0)
                return false;
        }
        return system.registry.count(kUninstallKey) && count(kOnceShared) && count(kOnceShared)->number == 1 &&
               count(kTwiceShared)->number == 2;
    }

    FakeSystem system;
    FakeUninstallerUi ui;
};

TEST(UninstallLog, OnlyAWholeLogAsSetupWritesItIsRead)
{
    const struct {
        const char* text;
        bool whole;
    } cases[] = {
        {"Quenzel\nDon'tCheckProgramNotRunning\n0\n0\n", true},
        {"Quenzel\nCheckProgramNotRunning\nQuenzelMain\n1\nC:\\a\\Quenzel.lnk\n0\n", true},
        {"Quenzel\nDon'tCheckProgramNotRunning\n0\n0", false},            // the last LF missing
        {"Quenzel\nDon'tCheckProgramNotRunning\n2\nC:\\a.lnk\n0\n", false},  // fewer shortcuts than counted
        {"Quenzel\nDon'tCheckProgramNotRunning\n0\n0\nC:\\extra\n", false},  // more lines than counted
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
        "Rock & Roll\nCheckProgramNotRunning\nRockMain\n1\nC:\\a\\Rock & Roll.lnk\n2\nC:\\x.dll\nC:\\y.dll\n", log));
    EXPECT_EQ("Rock & Roll", std::string(log.productName.c_str()));
    EXPECT_TRUE(log.closeRunningProgram);
    EXPECT_EQ("RockMain", std::string(log.windowClass.c_str()));
    ASSERT_EQ(1u, log.shortcuts.size());
    ASSERT_EQ(2u, log.shared.size());
    EXPECT_EQ("C:\\y.dll", std::string(log.shared[1].c_str()));
}

TEST_F(Uninstalling, YesRemovesShortcutsFolderAndKeyAndLowersSharedCounts)
{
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
    EXPECT_EQ((std::vector<std::string>{"Portaline|Quenzel has been successfully removed from your computer."}), ui.told);
    EXPECT_TRUE(system.folders.count("C:\\Program Files"));
}

TEST_F(Uninstalling, NoToTheSharedQuestionKeepsTheFileButNotItsCount)
{
    ui.deleteAnswers = {false};
    EXPECT_EQ(0, run());
    EXPECT_EQ(nullptr, count(kOnceShared));
    EXPECT_TRUE(system.files.count(kOnceShared));
}

TEST_F(Uninstalling, NoRemovesNothingAfterTheRunningProgramWasAskedToClose)
{
    writeLog(logOf({kProgramsLink}, {kOnceShared}, "CheckProgramNotRunning\nQuenzelMain\n"));
    ui.confirm = false;
    EXPECT_EQ(0, run());
    EXPECT_EQ("QuenzelMain", system.closedWindowClass);
    EXPECT_TRUE(changedNothing());
    EXPECT_TRUE(system.files.count(kProgramsLink));
    EXPECT_TRUE(ui.told.empty());
}

TEST_F(Uninstalling, WithoutArgumentItSaysItCannotRunOnItsOwn)
{
    EXPECT_EQ(1, run(""));
    EXPECT_EQ((std::vector<std::string>{"Portaline|This program cannot be run on its own!"}), ui.told);
    EXPECT_TRUE(ui.asked.empty());
}

TEST_F(Uninstalling, ALogThatCannotBeOpenedIsAnError)
{
    EXPECT_EQ(1, run(kFolder + "\\Missing.log"));
    EXPECT_EQ((std::vector<std::string>{"Unable to open file."}), ui.errors);
    EXPECT_TRUE(changedNothing());
}

TEST_F(Uninstalling, ProtectedFoldersAreNeverDeleted)
{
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

TEST_F(Uninstalling, ADamagedLogOrPathsSetupNeverWritesRemoveNothing)
{
    const std::string logs[] = {
        logOf({kProgramsLink}, {}).substr(0, 40),                      // ends early
        logOf({kProgramsLink}, {kOnceShared}) + "C:\\WINDOWS\\win.ini\n",  // more than counted
        logOf({"C:\\Users\\me\\Desktop\\Documents.lnk"}, {}),           // not the product's shortcut
        logOf({"C:\\Users\\me\\Desktop"}, {}),
        logOf({"C:\\Users\\me\\..\\other\\Quenzel.lnk"}, {}),
        logOf({}, {"C:\\Users\\me\\Documents\\song.qzn"}),            // outside every install folder
        logOf({}, {"C:\\WINDOWS"}),                                    // a base folder itself
        logOf({}, {"C:\\WINDOWS\\system32\\..\\..\\boot.ini"}),
        logOf({}, {"system32\\once.dll"}),
        "\nDon'tCheckProgramNotRunning\n0\n0\n",                      // no product: the whole uninstall list
        "Con\nDon'tCheckProgramNotRunning\n0\n0\n",
    };
    for (const std::string& log : logs) {
        writeLog(log);
        ui.told.clear();
        EXPECT_EQ(1, run()) << log;
        EXPECT_EQ((std::vector<std::string>{"Portaline|The uninstall log \"" + kLogPath +
                                            "\" is damaged or was not written by Setup, so nothing was removed."}),
                  ui.told)
            << log;
        EXPECT_TRUE(ui.asked.empty());
        EXPECT_TRUE(changedNothing()) << log;
        EXPECT_TRUE(system.files.count(kProgramsLink));
    }
}

TEST_F(Uninstalling, SharedComponentsInTheDestinationOrCommonFilesAreAccepted)
{
    system.addFile(kFolder + "\\engine.dll", "MZ");
    system.addFile("C:\\Program Files\\Common Files\\Quenzel\\synth.dll", "MZ");
    setCount(kFolder + "\\engine.dll", 3);
    setCount("C:\\Program Files\\Common Files\\Quenzel\\synth.dll", 5);
    writeLog(logOf({}, {kFolder + "\\engine.dll", "C:\\Program Files\\Common Files\\Quenzel\\synth.dll"}));
    EXPECT_EQ(0, run());
    EXPECT_EQ(4u, count("C:\\Program Files\\Common Files\\Quenzel\\synth.dll")->number);
}

TEST_F(Uninstalling, AFolderThatCannotBeDeletedKeepsTheUninstallKey)
{
    system.folders.insert("C:\\Elsewhere");
    system.links[kFolder + "\\samples"] = "C:\\Elsewhere";
    system.fixedLinks.insert(kFolder + "\\samples");
    writeLog(logOf({}, {}));
    EXPECT_EQ(1, run());
    EXPECT_EQ((std::vector<std::string>{"Portaline|Unable to delete directory."}), ui.told);
    EXPECT_TRUE(system.registry.count(kUninstallKey));
    EXPECT_TRUE(system.folders.count("C:\\Elsewhere"));
}

TEST_F(Uninstalling, RegistryFailuresAreSaidAndTheRunGoesOn)
{
    system.fixedValues.insert(kSharedKey + "|" + kOnceShared);
    EXPECT_EQ(0, run());
    EXPECT_EQ("Portaline|Unable to delete registry key.", ui.told.front());
    EXPECT_FALSE(system.registry.count(kUninstallKey));

    system.lockedKeys.insert(kSharedKey);
    system.addFile(kLogPath, logOf({}, {kTwiceShared}));
    system.registry[kUninstallKey];
    ui.told.clear();
    EXPECT_EQ(0, run());
    EXPECT_EQ("Portaline|Unable to delete registry key.", ui.told.front());
    EXPECT_EQ(1u, count(kTwiceShared)->number);  // as the first run left it
    EXPECT_FALSE(system.registry.count(kUninstallKey));
}

TEST_F(Uninstalling, NoSharedComponentsNeedNoSharedList)
{
    system.registry.erase(kSharedKey);
    writeLog(logOf({kDesktopLink}, {}));
    EXPECT_EQ(0, run());
    EXPECT_EQ((std::vector<std::string>{"Portaline|Quenzel has been successfully removed from your computer."}), ui.told);
    EXPECT_FALSE(system.files.count(kDesktopLink));
    EXPECT_TRUE(system.files.count(kProgramsLink));
}

}  // namespace
