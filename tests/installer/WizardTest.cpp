#include "setup/engine/Wizard.h"

#include <gtest/gtest.h>

#include <string>

using setup::PageButtons;
using setup::Wizard;
using setup::WizardPage;

namespace {

setup::Header header(bool welcome, bool licence, bool destination, bool shortcuts, const char* product = "Quenzel")
{
    setup::Header header;
    header.productName = product;
    header.productVersion = "2.1";
    header.welcomePage = welcome;
    header.licence = licence;
    header.destinationPage = destination;
    header.shortcutsPage = shortcuts;
    return header;
}

Wizard wizardOf(const setup::Header& pages)
{
    return Wizard(pages, "terms", "C:\\Program Files\\Quenzel", setup::ShortcutChoices());
}

std::string buttons(const Wizard& wizard, WizardPage page, bool agreed = false)
{
    PageButtons offered = wizard.buttonsWhenActive(page, agreed);
    return std::string(offered.backShown ? "Back" : "-") + (offered.finish ? " Finish" : " Next") +
           (offered.forwardEnabled ? "" : " disabled");
}

TEST(Wizard, ShippedPagesOfferNextThenInstall)
{
    Wizard wizard = wizardOf(header(true, false, true, true));
    EXPECT_EQ((std::vector<WizardPage>{WizardPage::Welcome, WizardPage::Destination, WizardPage::Shortcuts}),
              wizard.pages());
    EXPECT_EQ("- Next", buttons(wizard, WizardPage::Welcome));
    EXPECT_EQ("Back Next", buttons(wizard, WizardPage::Destination));
    EXPECT_EQ("Back Finish", buttons(wizard, WizardPage::Shortcuts));
    EXPECT_TRUE(wizard.finishReadsInstall());
    EXPECT_EQ("Quenzel Setup", std::string(wizard.title().c_str()));
}

TEST(Wizard, EachPageAloneOrLastOffersFinish)
{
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

TEST(Wizard, AmpersandsInTheProductNameAreShownAsTyped)
{
    Wizard wizard = wizardOf(header(true, false, true, true, "Rock & Roll"));
    EXPECT_EQ("Welcome to the Rock && Roll Setup program. This program will install Rock && Roll 2.1 onto your "
              "computer.",
              std::string(wizard.welcomeText().c_str()));
    EXPECT_EQ("Setup will install the Rock && Roll files into the following directory.",
              std::string(wizard.destinationText().c_str()));
    EXPECT_EQ("Select the shortcuts to Rock && Roll you want created.", std::string(wizard.shortcutsText().c_str()));
    EXPECT_EQ("&Start Rock && Roll when the computer is turned on",
              std::string(wizard.startupShortcutCaption().c_str()));
    EXPECT_EQ("Rock & Roll Setup", std::string(wizard.title().c_str()));
}

TEST(Wizard, DestinationLeftForwardLosesOneTrailingBackslash)
{
    const std::string longest(setup::kLongestDestination, 'a');
    const struct {
        std::string typed;
        const char* kept;  // nullptr: refused, the page stays
    } cases[] = {
        {"D:\\Music\\Quenzel\\", "D:\\Music\\Quenzel"},
        {"D:\\Music\\Quenzel\\\\", "D:\\Music\\Quenzel\\"},
        {"D:\\Music\\Quenzel", "D:\\Music\\Quenzel"},
        {"D:\\", "D:"},
        {"", nullptr},
        {"   ", nullptr},
        {"\\", nullptr},
        {longest + "tail", longest.c_str()},
    };
    for (const auto& c : cases) {
        Wizard wizard = wizardOf(header(false, false, true, false));
        EXPECT_EQ(c.kept != nullptr, wizard.leaveDestination(c.typed.c_str())) << c.typed;
        EXPECT_EQ(c.kept ? c.kept : "C:\\Program Files\\Quenzel", std::string(wizard.destination().c_str()))
            << c.typed;
    }
}

TEST(Wizard, OnlyTheFirstPageToInitialiseCentres)
{
    Wizard wizard = wizardOf(header(true, false, true, true));
    EXPECT_TRUE(wizard.takeCentring());
    EXPECT_FALSE(wizard.takeCentring());
    EXPECT_FALSE(wizard.takeCentring());
}

}  // namespace
