#include "storage/SafeWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qz::storage {

std::string temporaryPathFor(const std::string& path) { return path + ".saving"; }

std::string ReplacingFile::open(const std::string& path) {
  abandon();
  path_ = path;
  failure_.clear();
  const std::string temporary = temporaryPathFor(path);
  file_.reset(std::fopen(temporary.c_str(), "wb"));
  // What stands in the way under the temporary name is not ours to remove.
  if (!file_) return std::string("cannot create ") + temporary + ": " + std::strerror(errno);
  temporary_ = temporary;
  return "";
}

bool ReplacingFile::fail(std::string reason) {
  if (failure_.empty()) failure_ = std::move(reason);
  return false;
}

bool ReplacingFile::write(std::string_view bytes) {
  if (!file_) return fail("the file is not open");
  if (!failure_.empty()) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size()) return true;
  return fail(std::strerror(errno));
}

bool ReplacingFile::overwrite(std::size_t offset, std::string_view bytes) {
  if (!file_) return fail("the file is not open");
  if (!failure_.empty()) return false;
  if (std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) != 0) return fail(std::strerror(errno));
  if (!write(bytes)) return false;
  if (std::fseek(file_.get(), 0, SEEK_END) != 0) return fail(std::strerror(errno));
  return true;
}

std::string ReplacingFile::commit() {
  if (!file_) return failure_.empty() ? "the file is not open" : failure_;
  std::string reason = failure_;
  if (reason.empty()) reason = flushToDisk(file_.get());
  if (reason.empty() && std::fclose(file_.release()) != 0) reason = std::strerror(errno);
  if (reason.empty()) reason = replaceFile(temporary_, path_);
  if (!reason.empty()) {
    abandon();
    return reason;
  }
  temporary_.clear();
  return "";
}

void ReplacingFile::abandon() {
  file_.reset();
  if (!temporary_.empty()) std::remove(temporary_.c_str());
  temporary_.clear();
}

std::string writeReplacing(const std::string& path,
                           const std::function<bool(const ByteSink& sink)>& content) {
  ReplacingFile out;
  if (std::string reason = out.open(path); !reason.empty()) return reason;
  ByteSink sink = [&](std::string_view bytes) { return out.write(bytes); };
  if (!content(sink) && out.failure().empty()) {
    out.abandon();
    return "writing failed";
  }
  return out.commit();
}

}  // namespace qz::storage
