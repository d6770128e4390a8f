#include "Wizard.h"

#include "Texts.h"

namespace setup {

String shownLiterally(const String& text)
{
    String shown = text;
    shown.replace("&", "&&");
    return shown;
}

Wizard::Wizard(const Header& header, const String& licenceText, const String& destination, ShortcutChoices choices)
    : header_(header),
      licenceText_(licenceText),
      title_(windowTitle(header)),
      destination_(destination),
      choices_(choices)
{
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
        if (entry.shown)
            pages_.push_back(entry.page);
    }
}

bool Wizard::shows(WizardPage page) const
{
    for (WizardPage shown : pages_) {
        if (shown == page)
            return true;
    }
    return false;
}

String Wizard::welcomeText() const
{
    return String::format("Welcome to the %s Setup program. This program will install %s onto your computer.",
                          shownLiterally(header_.productName).c_str(),
                          shownLiterally(nameAndVersion(header_)).c_str());
}

String Wizard::destinationText() const
{
    return String::format("Setup will install the %s files into the following directory.",
                          shownLiterally(header_.productName).c_str());
}

String Wizard::shortcutsText() const
{
    return String::format("Select the shortcuts to %s you want created.", shownLiterally(header_.productName).c_str());
}

String Wizard::startupShortcutCaption() const
{
    return String::format("&Start %s when the computer is turned on", shownLiterally(header_.productName).c_str());
}

PageButtons Wizard::buttonsWhenActive(WizardPage page, bool licenceAgreed) const
{
    PageButtons buttons;
    buttons.backShown = pages_.empty() || pages_.front() != page;
    buttons.finish = !pages_.empty() && pages_.back() == page;
    buttons.forwardEnabled = page != WizardPage::Licence || licenceAgreed;
    return buttons;
}

bool Wizard::takeCentring()
{
    bool first = !centred_;
    centred_ = true;
    return first;
}

bool Wizard::leaveDestination(const String& typed)
{
    String text = typed.length() > kLongestDestination ? typed.mid(0, kLongestDestination) : typed;
    bool blank = true;
    for (int index = 0; index < text.length(); ++index)
        blank = blank && (text[index] == ' ' || text[index] == '\t');
    if (blank)
        return false;
    if (text[text.length() - 1] == '\\')
        text = text.length() == 1 ? String() : text.mid(0, text.length() - 1);
    if (text.isEmpty())
        return false;
    destination_ = text;
    return true;
}

}  // namespace setup
