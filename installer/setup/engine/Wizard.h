#pragma once

#include "InstallSystem.h"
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

// What leaving the destination page forward comes to: whether the page is
// left, what its edit box shows from now on, and what the user is told
// (nothing when the message is empty).
struct DestinationChoice {
  bool leave = false;
  String shown;
  String message;
};

// The product name with every "&" doubled, so a label shows it as typed
// instead of taking it as a mnemonic.
String shownLiterally(const String& text);

class Wizard {
 public:
  // The system is asked what a typed destination is.
  Wizard(InstallSystem& system, const Header& header, const String& licenceText, const String& destination,
         ShortcutChoices choices);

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
  // The destination page left forward with the edit box's text (at most
  // kLongestDestination characters). The destination becomes the folder
  // as the system names it, which the uninstaller will accept: "/" read
  // as "\", trailing separators dropped, short names made long. The page
  // stays, the destination unchanged, for an empty text, a folder that is
  // not a full path of plain names on a drive, or one the product may not
  // be installed into (see ProtectedFolders.h). An existing folder with
  // files of its own that is not an earlier installation of the product
  // gets a new folder named after the product inside it, shown in the
  // edit box for the user to check before going on.
  DestinationChoice leaveDestination(const String& typed);

  ShortcutChoices& choices() { return choices_; }
  const ShortcutChoices& choices() const { return choices_; }

 private:
  // What an existing folder comes to: taken as it is when it holds
  // nothing or an earlier installation of the product; otherwise a new
  // folder inside it is proposed, or it is refused.
  DestinationChoice checkExisting(const String& canonical) const;
  bool isEarlierInstallation(const String& canonical) const;

  InstallSystem& system_;
  Header header_;
  String licenceText_;
  String title_;
  String destination_;
  String defaultDestination_;
  ShortcutChoices choices_;
  std::vector<WizardPage> pages_;
  bool centred_ = false;
};

}  // namespace setup
