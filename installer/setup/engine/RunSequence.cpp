#include "RunSequence.h"

#include "Folders.h"
#include "InstallEngine.h"
#include "Registration.h"
#include "Texts.h"
#include "Wizard.h"
#include "support/Exception.h"
#include "setup/package/Messages.h"

#include <new>

namespace setup {

using support::Exception;

namespace {

// COM and the common controls live exactly as long as the run.
class Session {
 public:
  explicit Session(InstallSystem& system) : system_(system) { system_.startSession(); }
  ~Session() { system_.endSession(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

 private:
  InstallSystem& system_;
};

void closeInstallation(InstallSystem& system, InstallerUi& ui, const Header& header,
                       const String& destination, bool restartNeeded) {
  String title = windowTitle(header);
  if (restartNeeded) {
    if (ui.restartDialog(title)) system.restartWindows();
  } else if (header.runWhenDone) {
    String program = String::format("%s\\%s", destination.c_str(), header.programFile.c_str());
    if (!system.openWithShell(program, String(), destination, nullptr))
      throw Exception(message::kCannotRunProgram);
  } else {
    ui.finishDialog(title);
  }
}

int run(InstallSystem& system, InstallerUi& ui, const String& packagePath) {
  support::File package;
  package.open(packagePath, support::FileMode::Read);
  Session session(system);

  PackageReader reader(package);
  Header header = reader.readHeader();
  String licence = header.licence ? reader.readLicence() : String();
  Wizard wizard(system, header, licence, defaultDestination(programFilesFolder(system), header),
                initialChoices(header));
  if (!wizard.pages().empty() && !ui.showWizard(wizard)) return 0;
  const String destination = wizard.destination();
  const ShortcutChoices choices = wizard.choices();

  if (header.closeRunningProgram) system.closeWindowOfClass(header.windowClass);
  InstallOutcome outcome = InstallEngine(system, ui, header, destination).install(reader);
  if (outcome.cancelled) return 0;
  std::vector<String> shortcuts = createShortcuts(system, header, choices, destination);
  writeUninstallRegistration(system, header, destination, shortcuts, outcome.sharedList, outcome.fileTypes,
                             outcome.installedFiles);
  closeInstallation(system, ui, header, destination, outcome.restartNeeded);
  return 0;
}

}  // namespace

int runInstaller(InstallSystem& system, InstallerUi& ui, const String& packagePath) {
  try {
    return run(system, ui, packagePath);
  } catch (const Exception& error) {
    ui.showError(error);
  } catch (const std::bad_alloc&) {
    ui.showError(Exception(message::kNoMemory));
  }
  return 1;
}

}  // namespace setup
