#pragma once
// Texts the whole program shares.

namespace qz::texts {

constexpr const char* kAppTitle = "Quenzel";        // title of message boxes without their own
constexpr const char* kWindowTitle = "Quenzel 2.1"; // main window and About box
constexpr const char* kConfigFile = "mtconfig.ini";
constexpr const char* kHelpFile = "readme.htm";

}  // namespace qz::texts
