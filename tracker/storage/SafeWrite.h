#pragma once
// Writing a file so that a failure never leaves a half-written file under
// its name: the bytes go to a temporary file in the same folder, are flushed
// to disk, and only then is the temporary file put in the target's place.
// Until then an earlier file of that name stays as it was.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "storage/FileSystem.h"

namespace qz::storage {

// Takes the written bytes a block at a time; returns false when they could
// not be stored.
using ByteSink = std::function<bool(std::string_view bytes)>;

// The temporary file a write of `path` goes to first.
std::string temporaryPathFor(const std::string& path);

// A write in progress that may take many steps (and be given up between
// them). Nothing appears under the target's name before commit(); a write
// neither committed nor given up is given up when the object goes.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile() { abandon(); }
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary file for `path`; "" on success, else the reason.
  std::string open(const std::string& path);
  bool isOpen() const { return file_ != nullptr; }
  // Appends; false once a write has failed (failure() says why).
  bool write(std::string_view bytes);
  // Overwrites bytes written before, from `offset` on (a header whose sizes
  // are known only at the end), and goes on appending after them.
  bool overwrite(std::size_t offset, std::string_view bytes);
  const std::string& failure() const { return failure_; }
  // Flushes the temporary file and puts it in the target's place; "" on
  // success, else the reason (the temporary file is removed then).
  std::string commit();
  // Removes the temporary file; the target stays as it was.
  void abandon();

 private:
  bool fail(std::string reason);

  File file_;
  std::string path_, temporary_;
  std::string failure_;
};

// Runs `content` with a sink into the temporary file and puts that file in
// place of `path`. Returns "" on success, else the reason; the temporary
// file is removed then. `content` returning false without a failed write
// gives the reason "writing failed".
std::string writeReplacing(const std::string& path, const std::function<bool(const ByteSink& sink)>& content);

}  // namespace qz::storage
