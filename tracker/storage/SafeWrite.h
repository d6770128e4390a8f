#pragma once
// Writing a file so that a failure never leaves a half-written file under
// its name: the bytes go to a temporary file in the same folder, are flushed
// to disk, and only then is the temporary file put in the target's place.
// Until then an earlier file of that name stays as it was.

#include <functional>
#include <string>
#include <string_view>

namespace qz::storage {

// Takes the written bytes a block at a time; returns false when they could
// not be stored.
using ByteSink = std::function<bool(std::string_view bytes)>;

// The temporary file a write of `path` goes to first.
std::string temporaryPathFor(const std::string& path);

// Runs `content` with a sink into the temporary file and puts that file in
// place of `path`. Returns "" on success, else the reason; the temporary
// file is removed then. `content` returning false without a failed write
// gives the reason "writing failed".
std::string writeReplacing(const std::string& path, const std::function<bool(const ByteSink& sink)>& content);

}  // namespace qz::storage
