#pragma once

#include "Registration.h"

#include <vector>

// The wizard in the package's terms: which pages it shows, their texts,
// which buttons each page offers, and the choices the user makes there.
// The window system's side (installer's UI) shows the pages and asks these
// rules at each step, so the rules are checked natively.
namespace setup {

// Each page's number is its dialog resource.
enum class WizardPage { Welcome = 101, Licence = 102, Destination = 103, Shortcuts = 104 };

// What a page offers while it is active: Back shown or hidden, Finish in
// place of Next, and whether Next (or Finish) can be pressed.
struct PageButtons {
    bool backShown = true;
    bool finish = false;
    bool forwardEnabled = true;
};

// The edit box of the destination page holds at most this many characters.
constexpr int kLongestDestination = 259;

constexpr const char* kEmptyDestinationMessage =
    "Please type the directory to install into, or click Browse and select one.";

// The product name with every "&" doubled, so a label shows it as typed
// instead of taking it as a mnemonic.
String shownLiterally(const String& text);

class Wizard {
public:
    Wizard(const Header& header, const String& licenceText, const String& destination, ShortcutChoices choices);

    // In the order welcome, licence, destination, shortcuts; only those the
    // header asks for. None: the installation goes on without a wizard.
    const std::vector<WizardPage>& pages() const { return pages_; }
    bool shows(WizardPage page) const;

    const String& title() const { return title_; }
    String welcomeText() const;
    String destinationText() const;
    String shortcutsText() const;
    String startupShortcutCaption() const;
    const String& licenceText() const { return licenceText_; }
    // With a welcome page the final button reads "&Install".
    bool finishReadsInstall() const { return shows(WizardPage::Welcome); }

    PageButtons buttonsWhenActive(WizardPage page, bool licenceAgreed) const;

    // True for the first page to initialise, which centres the wizard.
    bool takeCentring();

    const String& destination() const { return destination_; }
    // The destination page left forward with the edit box's text: at most
    // kLongestDestination characters, one trailing backslash removed. An
    // empty text (blanks count as empty) keeps the page: false, and the
    // destination stays as it was.
    bool leaveDestination(const String& typed);

    ShortcutChoices& choices() { return choices_; }
    const ShortcutChoices& choices() const { return choices_; }

private:
    Header header_;
    String licenceText_;
    String title_;
    String destination_;
    ShortcutChoices choices_;
    std::vector<WizardPage> pages_;
    bool centred_ = false;
};

}  // namespace setup
