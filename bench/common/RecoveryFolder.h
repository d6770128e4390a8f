#pragma once
// The recovery folder a benchmark's tracker keeps its copies in: one of its
// own, emptied at each start. The songs a benchmark builds are not the
// user's, and a copy left by a run that was stopped must not be offered to
// the next one (the question would wait for an answer nobody gives).
#include <filesystem>
#include <string>
#include <system_error>

namespace qz::bench {

inline std::string emptyRecoveryFolder(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return folder.string();
}

}  // namespace qz::bench
