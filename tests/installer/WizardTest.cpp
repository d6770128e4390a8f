#include "FakeSystem.h"

#include "setup/engine/Wizard.h"
#include "setup/package/Messages.h"

#include <gtest/gtest.h>

#include <string>

using setup::PageButtons;
using setup::Wizard;
using setup::WizardPage;

namespace {

setup::Header header(bool welcome, bool licence, bool destination, bool shortcuts,
                     const char* product = "Quenzel") {
  setup::Header header;
  header.productName = product;
  header.productVersion = "2.1";
  header.welcomePage = welcome;
  header.licence = licence;
  header.destinationPage = destination;
  header.shortcutsPage = shortcuts;
  return header;
}

Wizard wizardOf(const setup::Header& pages, FakeSystem& system) {
  return Wizard(system, pages, "terms", "C:\\Program Files\\Quenzel", setup::ShortcutChoices());
}

// The pages' texts and buttons ask nothing of the system.
Wizard wizardOf(const setup::Header& pages) {
  static FakeSystem untouched;
  return wizardOf(pages, untouched);
}

std::string buttons(const Wizard& wizard, WizardPage page, bool agreed = false) {
  PageButtons offered = wizard.buttonsWhenActive(page, agreed);
  return std::string(offered.backShown ? "Back" : "-") + (offered.finish ? " Finish" : " Next") +
         (offered.forwardEnabled ? "" : " disabled");
}

TEST(Wizard, ShippedPagesOfferNextThenInstall) {
  Wizard wizard = wizardOf(header(true, false, true, true));
  EXPECT_EQ((std::vector<WizardPage>{WizardPage::Welcome, WizardPage::Destination, WizardPage::Shortcuts}),
            wizard.pages());
  EXPECT_EQ("- Next", buttons(wizard, WizardPage::Welcome));
  EXPECT_EQ("Back Next", buttons(wizard, WizardPage::Destination));
  EXPECT_EQ("Back Finish", buttons(wizard, WizardPage::Shortcuts));
  EXPECT_TRUE(wizard.finishReadsInstall());
  EXPECT_EQ("Quenzel Setup", std::string(wizard.title().c_str()));
}

TEST(Wizard, EachPageAloneOrLastOffersFinish) {
  const struct {
    setup::Header pages;
    WizardPage page;
    bool agreed;
    const char* offered;
    bool install;
  } cases[] = {
      {header(false, false, true, false), WizardPage::Destination, false, "- Finish", false},
      {header(true, false, false, false), WizardPage::Welcome, false, "- Finish", true},
      {header(false, false, false, true), WizardPage::Shortcuts, false, "- Finish", false},
      {header(false, true, false, false), WizardPage::Licence, false, "- Finish disabled", false},
      {header(false, true, false, false), WizardPage::Licence, true, "- Finish", false},
      {header(true, true, true, false), WizardPage::Licence, false, "Back Next disabled", true},
      {header(true, true, true, false), WizardPage::Licence, true, "Back Next", true},
      {header(false, true, true, true), WizardPage::Licence, true, "- Next", false},
  };
  for (const auto& c : cases) {
    Wizard wizard = wizardOf(c.pages);
    EXPECT_EQ(c.offered, buttons(wizard, c.page, c.agreed)) << static_cast<int>(c.page);
    EXPECT_EQ(c.install, wizard.finishReadsInstall());
  }
}

TEST(Wizard, AmpersandsInTheProductNameAreShownAsTyped) {
  Wizard wizard = wizardOf(header(true, false, true, true, "Rock & Roll"));
  EXPECT_EQ(
      "Welcome to the Rock && Roll Setup program. This program will install Rock && Roll 2.1 onto your "
      "computer.",
      std::string(wizard.welcomeText().c_str()));
  EXPECT_EQ("Setup will install the Rock && Roll files into the following directory.",
            std::string(wizard.destinationText().c_str()));
  EXPECT_EQ("Select the shortcuts to Rock && Roll you want created.",
            std::string(wizard.shortcutsText().c_str()));
  EXPECT_EQ("&Start Rock && Roll when the computer is turned on",
            std::string(wizard.startupShortcutCaption().c_str()));
  EXPECT_EQ("Rock & Roll Setup", std::string(wizard.title().c_str()));
}

// The destination page over a system where C:\Games holds the user's
// files and C:\Program Files\Quenzel an earlier installation.
class DestinationPage : public testing::Test {
 protected:
  DestinationPage() {
    system.addFile("C:\\Games\\chess.exe", "MZ");
    system.addFile("C:\\Games\\Quenzel\\my song.qzn", "song");
    system.addFile("C:\\Games\\notes.txt", "notes");
    system.folders.insert("C:\\Empty");
    system.addFile("C:\\Program Files\\Quenzel\\Quenzel.exe", "MZ");
    system.addFile("C:\\Program Files\\Quenzel\\Uninst.log", "Quenzel\nDon'tCheckProgramNotRunning\n0\n0\n");
    system.addFile("C:\\Program Files\\Other\\Uninst.log", "Other\nDon'tCheckProgramNotRunning\n0\n0\n");
  }

  // What leaving the page with this text comes to, as "left|shown|message".
  std::string leave(const std::string& typed) {
    setup::DestinationChoice choice = wizard.leaveDestination(typed.c_str());
    return std::string(choice.leave ? "left|" : "stays|") + choice.shown.c_str() + "|" +
           choice.message.c_str();
  }
  static std::string refused(const std::string& typed, const std::string& message) {
    return "stays|" + typed + "|" + message;
  }
  static std::string said(const char* pattern, const std::string& folder, const std::string& inside = "") {
    return support::String::format(pattern, folder.c_str(), inside.c_str()).c_str();
  }
  std::string destination() const { return wizard.destination().c_str(); }

  FakeSystem system;
  Wizard wizard = wizardOf(header(false, false, true, false), system);
};

TEST_F(DestinationPage, TheFolderIsKeptAsTheSystemNamesIt) {
  std::string deep = "C:\\Music";
  while (deep.size() <= setup::kLongestDestination) deep += "\\abcdefgh";
  std::string cut = deep.substr(0, setup::kLongestDestination);
  const struct {
    std::string typed;
    std::string kept;
  } cases[] = {
      {"D:\\Music\\Quenzel", "D:\\Music\\Quenzel"},
      {"D:\\Music\\Quenzel\\", "D:\\Music\\Quenzel"},
      {"C:\\Games\\Quenzel 2\\\\", "C:\\Games\\Quenzel 2"},
      {"C:/Games/Quenzel 2", "C:\\Games\\Quenzel 2"},
      {"C:\\Games\\\\Quenzel 2", "C:\\Games\\Quenzel 2"},
      {"C:\\GAMES\\Quenzel 2", "C:\\Games\\Quenzel 2"},
      {"C:\\PROGRA~1\\Quenzel 2", "C:\\Program Files\\Quenzel 2"},
      {"C:\\Empty", "C:\\Empty"},
      {"C:\\Program Files\\Quenzel", "C:\\Program Files\\Quenzel"},  // installed again over itself
      {deep, cut.back() == '\\' ? cut.substr(0, cut.size() - 1) : cut},
  };
  for (const auto& c : cases) {
    EXPECT_EQ("left|" + c.kept + "|", leave(c.typed)) << c.typed;
    EXPECT_EQ(c.kept, destination()) << c.typed;
  }
}

TEST_F(DestinationPage, WhatIsNotAPlainFullPathOrMayNotBeDeletedKeepsThePage) {
  const std::string example = said(setup::message::kDestinationNotPlain, "C:\\Program Files\\Quenzel");
  const struct {
    std::string typed;
    std::string message;
  } cases[] = {
      {"", setup::kEmptyDestinationMessage},
      {"   ", setup::kEmptyDestinationMessage},
      {"Games\\Quenzel", example},
      {"C:Games\\Quenzel", example},
      {"\\Games\\Quenzel", example},
      {"\\", example},
      {"D:", example},
      {"\\\\server\\share\\Quenzel", example},
      {"\\\\?\\C:\\Games\\Quenzel", example},
      {"C:\\Games\\Quenzel ", example},
      {"C:\\Games\\Quenzel.", example},
      {"C:\\Games\\..\\Quenzel", example},
      {"D:\\", said(setup::message::kDestinationProtected, "D:\\")},
      {"C:\\PROGRA~1", said(setup::message::kDestinationProtected, "C:\\Program Files")},
      {"c:\\windows\\system32\\drivers\\",
       said(setup::message::kDestinationProtected, "C:\\WINDOWS\\system32\\drivers")},
      {"C:\\Games\\notes.txt", said(setup::message::kDestinationNotFolder, "C:\\Games\\notes.txt")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refused(c.typed, c.message), leave(c.typed)) << c.typed;
    EXPECT_EQ("C:\\Program Files\\Quenzel", destination()) << c.typed;
  }
}

TEST_F(DestinationPage, AFolderWithFilesOfItsOwnGetsANewFolderNamedAfterTheProduct) {
  EXPECT_EQ(refused("C:\\Games\\Quenzel",
                    said(setup::message::kDestinationNewFolder, "C:\\Games", "C:\\Games\\Quenzel")),
            leave("C:\\games\\"));
  // The new folder holds the user's own files too: choosing is left to the user.
  EXPECT_EQ(refused("C:\\Games\\Quenzel", said(setup::message::kDestinationHoldsFiles, "C:\\Games\\Quenzel")),
            leave("C:\\Games\\Quenzel"));
  // Another product's installation is not this one's.
  EXPECT_EQ(refused("C:\\Program Files\\Other\\Quenzel",
                    said(setup::message::kDestinationNewFolder, "C:\\Program Files\\Other",
                         "C:\\Program Files\\Other\\Quenzel")),
            leave("C:\\Program Files\\Other"));
  EXPECT_EQ("left|C:\\Program Files\\Other\\Quenzel|", leave("C:\\Program Files\\Other\\Quenzel"));
  EXPECT_EQ("C:\\Program Files\\Other\\Quenzel", destination());
}

TEST(Wizard, OnlyTheFirstPageToInitialiseCentres) {
  Wizard wizard = wizardOf(header(true, false, true, true));
  EXPECT_TRUE(wizard.takeCentring());
  EXPECT_FALSE(wizard.takeCentring());
  EXPECT_FALSE(wizard.takeCentring());
}

}  // namespace
