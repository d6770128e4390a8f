// uninstall_log_bench: how the uninstaller's checks of a log grow with the
// length of one of its lines. A log whose shared component is one path of
// N characters is read and checked as PLUnInst.exe does before it asks
// anything, on the in-memory system of the tests; the time should grow in
// proportion to N.
#include "../common/Timing.h"
#include "FakeSystem.h"
#include "uninstaller/Uninstaller.h"

#include <string>
#include <vector>

namespace {

const char* const kLogPath = "C:\\Program Files\\Quenzel\\Uninst.log";

class SilentUi : public uninstaller::UninstallerUi {
 public:
  bool ask(const support::String&, const support::String&) override { return false; }
  void tell(const support::String&, const support::String&, uninstaller::Icon) override {}
  void showError(const support::Exception&) override {}
};

// One run up to the confirmation, which is declined: reading the log and
// every check of its paths, nothing removed.
double checkingMilliseconds(std::size_t lineLength) {
  FakeSystem system;
  std::string component = "C:\\WINDOWS\\system32\\" + std::string(lineLength, 'a') + ".dll";
  system.addFile(kLogPath, "Quenzel\nDon'tCheckProgramNotRunning\n0\n1\n" + component + "\n");
  SilentUi ui;
  return qz::bench::millisecondsOf([&] { uninstaller::runUninstaller(system, ui, kLogPath); });
}

// The same run for a command line naming a log path of N characters: the
// argument is unquoted and its folder judged before any file is read.
double argumentMilliseconds(std::size_t length) {
  FakeSystem system;
  std::string argument = "\"C:\\Games\\" + std::string(length, 'a') + "\\Uninst.log\"";
  SilentUi ui;
  return qz::bench::millisecondsOf([&] { uninstaller::runUninstaller(system, ui, argument.c_str()); });
}

// Three runs of `milliseconds` at each length from 10,000 to 320,000
// characters, doubling: a straight line doubles its time at each step.
template <class Run>
void reportGrowth(const char* what, Run milliseconds) {
  for (std::size_t length : {10000u, 20000u, 40000u, 80000u, 160000u, 320000u}) {
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) times.push_back(milliseconds(length));
    std::string label = std::string(what) + " of " + std::to_string(length) + " characters";
    qz::bench::report(label.c_str(), times);
  }
}

}  // namespace

int main() {
  reportGrowth("log checks, one line", checkingMilliseconds);
  reportGrowth("command line", argumentMilliseconds);
  return 0;
}
