#include "Wizard.h"

#include "ProtectedFolders.h"
#include "Texts.h"
#include "setup/package/Messages.h"

namespace setup {

namespace {

bool isBlank(const String& text) {
  for (int index = 0; index < text.length(); ++index) {
    if (text[index] != ' ' && text[index] != '\t') return false;
  }
  return true;
}

DestinationChoice stay(const String& shown, const String& message) { return {false, shown, message}; }

// "." and ".." aside, a folder lists what it holds.
bool holdsEntries(const std::vector<FolderEntry>& entries) {
  for (const FolderEntry& entry : entries) {
    if (entry.name != u"." && entry.name != u"..") return true;
  }
  return false;
}

}  // namespace

String shownLiterally(const String& text) {
  String shown = text;
  shown.replace("&", "&&");
  return shown;
}

Wizard::Wizard(InstallSystem& system, const Header& header, const String& licenceText,
               const String& destination, ShortcutChoices choices)
    : system_(system),
      header_(header),
      licenceText_(licenceText),
      title_(windowTitle(header)),
      destination_(destination),
      defaultDestination_(destination),
      choices_(choices) {
  const struct {
    bool shown;
    WizardPage page;
  } order[] = {
      {header.welcomePage, WizardPage::Welcome},
      {header.licence, WizardPage::Licence},
      {header.destinationPage, WizardPage::Destination},
      {header.shortcutsPage, WizardPage::Shortcuts},
  };
  for (const auto& entry : order) {
    if (entry.shown) pages_.push_back(entry.page);
  }
}

bool Wizard::shows(WizardPage page) const {
  for (WizardPage shown : pages_) {
    if (shown == page) return true;
  }
  return false;
}

String Wizard::welcomeText() const {
  return String::format("Welcome to the %s Setup program. This program will install %s onto your computer.",
                        shownLiterally(header_.productName).c_str(),
                        shownLiterally(nameAndVersion(header_)).c_str());
}

String Wizard::destinationText() const {
  return String::format("Setup will install the %s files into the following directory.",
                        shownLiterally(header_.productName).c_str());
}

String Wizard::shortcutsText() const {
  return String::format("Select the shortcuts to %s you want created.",
                        shownLiterally(header_.productName).c_str());
}

String Wizard::startupShortcutCaption() const {
  return String::format("&Start %s when the computer is turned on",
                        shownLiterally(header_.productName).c_str());
}

PageButtons Wizard::buttonsWhenActive(WizardPage page, bool licenceAgreed) const {
  PageButtons buttons;
  buttons.backShown = pages_.empty() || pages_.front() != page;
  buttons.finish = !pages_.empty() && pages_.back() == page;
  buttons.forwardEnabled = page != WizardPage::Licence || licenceAgreed;
  return buttons;
}

bool Wizard::takeCentring() {
  bool first = !centred_;
  centred_ = true;
  return first;
}

DestinationChoice Wizard::leaveDestination(const String& typed) {
  String text = typed.length() > kLongestDestination ? typed.mid(0, kLongestDestination) : typed;
  if (isBlank(text)) return stay(text, kEmptyDestinationMessage);
  FolderJudgement judgement = judgeProductFolder(system_, text);
  const String& folder = judgement.canonical;
  switch (judgement.verdict) {
    case FolderVerdict::NotPlain:
      return stay(text, String::format(message::kDestinationNotPlain, defaultDestination_.c_str()));
    case FolderVerdict::Protected:
      return stay(text, String::format(message::kDestinationProtected, folder.c_str()));
    case FolderVerdict::ThroughLink:
    case FolderVerdict::Allowed:
      break;
  }
  // Setup writes as administrator where any user may have made a link.
  if (judgement.isLink())
    return stay(text,
                String::format(message::kDestinationThroughLink, judgement.link.c_str(), folder.c_str()));
  if (folder.length() > kLongestDestination) return stay(text, message::kDestinationTooLong);
  if (system_.exists(folder)) {
    DestinationChoice existing = checkExisting(folder);
    if (!existing.leave) return existing;
  }
  destination_ = folder;
  return {true, folder, String()};
}

// Removing the product deletes its folder with everything in it, so a
// folder that already holds files of its own is not taken as it is.
DestinationChoice Wizard::checkExisting(const String& folder) const {
  std::vector<FolderEntry> entries = system_.folderEntries(system_.widePath(folder));
  if (entries.empty())  // not even "." and "..": a file, or a folder that cannot be read
    return stay(folder, String::format(message::kDestinationNotFolder, folder.c_str()));
  if (!holdsEntries(entries) || isEarlierInstallation(folder)) return {true, folder, String()};
  if (isSameName(folderName(folder), header_.productName))
    return stay(folder, String::format(message::kDestinationHoldsFiles, folder.c_str()));
  String inside = folder + "\\" + header_.productName;
  if (inside.length() > kLongestDestination) return stay(folder, message::kDestinationTooLong);
  return stay(inside, String::format(message::kDestinationNewFolder, folder.c_str(), inside.c_str()));
}

// Installing again over the product: its uninstall log names it.
bool Wizard::isEarlierInstallation(const String& folder) const {
  String log;
  if (!system_.readTextFile(folder + "\\Uninst.log", log, kLongestUninstallLog)) return false;
  String firstLine = header_.productName + "\n";
  return log.length() >= firstLine.length() && log.mid(0, firstLine.length()) == firstLine;
}

}  // namespace setup
