#include "sound/SynthesizerDevices.h"

#include <algorithm>

namespace qz::sound {

namespace {
// Not a value the system's handles take (they are addresses or small counts).
constexpr midi::Handle kBuiltInHandle = ~static_cast<midi::Handle>(1);
}  // namespace

SynthesizerDevices::SynthesizerDevices(midi::MidiSystem& system, WaveOutput* output, std::size_t blockFrames)
    : system_(system),
      output_(output),
      blockFrames_(std::max<std::size_t>(blockFrames, 1)),
      synth_(static_cast<float>(kSynthesizerRate)) {}

SynthesizerDevices::~SynthesizerDevices() {
  if (output_) output_->close();
}

bool SynthesizerDevices::isBuiltIn(midi::Handle h) { return h == kBuiltInHandle; }

synth::LoadResult SynthesizerDevices::loadSoundFont(const std::string& path) {
  synth::LoadResult result = [&] {
    std::lock_guard<std::mutex> lock(synthLock_);
    return synth_.loadSoundFont(path);
  }();
  if (result) soundFontPath_ = path;
  return result;
}

std::string SynthesizerDevices::outputName(int device) {
  return device == builtInDevice() ? kBuiltInSynthesizerName : system_.outputName(device);
}

midi::Handle SynthesizerDevices::openOutput(int device) {
  if (device != builtInDevice()) return system_.openOutput(device);
  if (open_) return kBuiltInHandle;
  {
    std::lock_guard<std::mutex> lock(queueLock_);
    queue_.clear();
    startTime_ = system_.now();
    lastFrame_ = 0;
  }
  {
    std::lock_guard<std::mutex> lock(synthLock_);
    rendered_ = 0;
    stagedFrom_ = stagedTo_ = 0;
    synth_.reset();
  }
  soundProblem_ = output_ ? "" : "no sound output";
  if (output_) {
    soundProblem_ = output_->open(kSynthesizerRate, blockFrames_, kQueuedBlocks,
                                  [this](std::int16_t* points, std::size_t frames) { fill(points, frames); });
  }
  open_ = true;
  return kBuiltInHandle;
}

void SynthesizerDevices::closeOutput(midi::Handle out) {
  if (!isBuiltIn(out)) {
    system_.closeOutput(out);
    return;
  }
  if (output_) output_->close();
  open_ = false;
  std::lock_guard<std::mutex> lock(queueLock_);
  queue_.clear();
}

void SynthesizerDevices::queue(std::uint32_t time, Timed message) {
  // Silent without a sound card: nothing would take the messages.
  if (!open_ || !output_ || !output_->isOpen()) return;
  std::lock_guard<std::mutex> lock(queueLock_);
  // A time before the stream started (a due time just before it) counts as its start.
  const auto elapsed = static_cast<std::int32_t>(time - startTime_);
  const std::uint64_t frame =
      static_cast<std::uint64_t>(std::max(elapsed, 0)) * kSynthesizerRate / 1000 + latencyFrames();
  message.frame = std::max(frame, lastFrame_);
  lastFrame_ = message.frame;
  queue_.push_back(std::move(message));
}

void SynthesizerDevices::sendShort(midi::Handle out, midi::ShortMessage message) {
  if (!isBuiltIn(out)) {
    system_.sendShort(out, message);
    return;
  }
  sendShortDue(out, message, system_.now());
}

void SynthesizerDevices::sendShortDue(midi::Handle out, midi::ShortMessage message, std::uint32_t due) {
  if (!isBuiltIn(out)) {
    system_.sendShortDue(out, message, due);
    return;
  }
  Timed t{};
  t.packed = message.packed();
  queue(due, std::move(t));
}

midi::Result SynthesizerDevices::sendLong(midi::Handle out, const std::uint8_t* data, std::size_t size,
                                          midi::LongStep* failedStep) {
  if (!isBuiltIn(out)) return system_.sendLong(out, data, size, failedStep);
  Timed t{};
  t.sysEx.assign(data, data + size);
  queue(system_.now(), std::move(t));
  return midi::kOk;
}

void SynthesizerDevices::resetOutput(midi::Handle out) {
  if (!isBuiltIn(out)) {
    system_.resetOutput(out);
    return;
  }
  Timed t{};
  t.silence = true;
  queue(system_.now(), std::move(t));
}

void SynthesizerDevices::apply(const Timed& message) {
  if (message.silence) {
    synth_.reset();
  } else if (!message.sysEx.empty()) {
    synth_.applySysEx(message.sysEx);
  } else {
    synth_.applyPackedMessage(message.packed);
  }
}

void SynthesizerDevices::fill(std::int16_t* interleaved, std::size_t frames) {
  std::lock_guard<std::mutex> synthLock(synthLock_);
  std::size_t done = 0;
  while (done < frames) {
    if (stagedFrom_ < stagedTo_) {
      const std::size_t n = std::min(stagedTo_ - stagedFrom_, frames - done);
      std::copy(staged_ + 2 * stagedFrom_, staged_ + 2 * (stagedFrom_ + n), interleaved + 2 * done);
      stagedFrom_ += n;
      done += n;
      continue;
    }
    // The messages due by now (a late one plays at once), then a block up
    // to the next message at most.
    std::uint64_t next = rendered_ + synth::kBlockFrames;
    {
      std::lock_guard<std::mutex> lock(queueLock_);
      while (!queue_.empty() && queue_.front().frame <= rendered_) {
        due_.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
      if (!queue_.empty()) next = std::min(next, queue_.front().frame);
    }
    for (const Timed& message : due_) apply(message);
    due_.clear();
    const auto n = static_cast<std::size_t>(next - rendered_);
    synth_.render(staged_, n);
    rendered_ += n;
    stagedFrom_ = 0;
    stagedTo_ = n;
  }
}

}  // namespace qz::sound
