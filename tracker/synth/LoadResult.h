#pragma once
// The answer of loading a sound font: either it is in use, or a sentence
// naming what is wrong with it, which the caller shows with the file's name.

#include <string>
#include <utility>

namespace qz::synth {

class [[nodiscard]] LoadResult {
 public:
  static LoadResult success() { return LoadResult(); }
  static LoadResult failure(std::string problem) { return LoadResult(std::move(problem)); }

  bool ok() const { return problem_.empty(); }
  explicit operator bool() const { return ok(); }
  // Empty when the load succeeded.
  const std::string& problem() const { return problem_; }

 private:
  LoadResult() = default;
  explicit LoadResult(std::string problem) : problem_(std::move(problem)) {
    if (problem_.empty()) problem_ = "unknown problem";
  }
  std::string problem_;
};

}  // namespace qz::synth
