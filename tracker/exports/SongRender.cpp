#include "exports/SongRender.h"

#include <algorithm>

#include "midi/ChannelReset.h"
#include "playback/SynthesizerFollower.h"

namespace qz::exports {

// The one output device of the render: whatever the port is sent goes
// straight into the synthesizer, at the frame rendered so far. Its clock is
// the render's, set before each line is played.
class SongRender::Device : public midi::MidiSystem {
 public:
  explicit Device(synth::Synthesizer& synth) : synth_(synth) {}
  std::uint32_t clock = 0;

  int outputCount() override { return 1; }
  std::string outputName(int) override { return "Built-in synthesizer"; }
  midi::Handle openOutput(int) override { return 1; }
  void sendShort(midi::Handle, midi::ShortMessage message) override {
    synth_.applyPackedMessage(message.packed());
  }
  midi::Result sendLong(midi::Handle, const std::uint8_t* data, std::size_t size, midi::LongStep*) override {
    synth_.applySysEx(data, size);
    return midi::kOk;
  }
  std::string errorText(midi::Result) override { return ""; }
  void resetOutput(midi::Handle) override {}
  void closeOutput(midi::Handle) override {}
  int inputCount() override { return 0; }
  std::string inputName(int) override { return ""; }
  midi::Handle openInput(int, midi::InputCallback) override { return 0; }
  void startInput(midi::Handle) override {}
  void stopInput(midi::Handle) override {}
  void resetInput(midi::Handle) override {}
  void closeInput(midi::Handle) override {}
  std::uint32_t now() override { return clock; }

 private:
  synth::Synthesizer& synth_;
};

SongRender::SongRender(song::SongModel& song, synth::Synthesizer& synthesizer, FrameSink sink)
    : song_(song),
      synth_(synthesizer),
      sink_(std::move(sink)),
      device_(std::make_unique<Device>(synthesizer)),
      port_(*device_),
      player_(song, port_) {
  port_.open(0);
  // What a newly chosen output device is sent, with the song's own effect
  // types, so the file sounds as the song plays.
  synth_.reset();
  for (int c = 0; c < midi::kResetChannels; ++c) midi::channelReset(port_, c);
  midi::xgSetup(port_);
  playback::sendTrackSounds(song_, port_);
  for (auto slot : {song::XgEffectSlot::Reverb, song::XgEffectSlot::Chorus, song::XgEffectSlot::Variation})
    playback::sendXgType(song_, slot, port_);
  const int period = playback::linePeriod(song_.tempo(), song_.linesPerBeat());
  player_.start(period, 0, 1);
  origin_ = static_cast<std::uint32_t>(period);
}

SongRender::~SongRender() = default;

std::uint64_t SongRender::frameAt(std::uint32_t milliseconds) const {
  return static_cast<std::uint64_t>(milliseconds - origin_) * kRenderRate / 1000;
}

bool SongRender::renderFrames(std::size_t frames) {
  buffer_.resize(frames * 2);
  synth_.render(buffer_.data(), frames);
  rendered_ += frames;
  return sink_(buffer_.data(), frames);
}

bool SongRender::renderTo(std::uint64_t frame) {
  constexpr std::size_t kChunk = 4096;
  while (rendered_ < frame) {
    if (!renderFrames(static_cast<std::size_t>(std::min<std::uint64_t>(frame - rendered_, kChunk))))
      return false;
  }
  return true;
}

SongRender::Step SongRender::step(std::size_t frames) {
  const std::uint64_t goal = rendered_ + frames;
  while (phase_ != Phase::Done && rendered_ < goal) {
    switch (phase_) {
      case Phase::Lines: {
        const std::uint32_t due = *player_.nextDue();
        if (!renderTo(frameAt(due))) return Step::SinkFailed;
        device_->clock = due;
        const playback::Player::Pass pass = player_.onPass(due);
        line_ = player_.line();
        if (pass == playback::Player::Pass::LastLinePlayed) {
          lastDue_ = due;
          line_ = song_.length() + 1;
          phase_ = Phase::Release;
        }
        break;
      }
      case Phase::Release: {
        // The last line lasts a line like any other; then its notes are
        // released (not cut, as stopping playback does) so they ring out.
        const std::uint32_t end = lastDue_ + static_cast<std::uint32_t>(player_.period());
        if (!renderTo(frameAt(end))) return Step::SinkFailed;
        device_->clock = end;
        for (int slot = 0; slot < playback::PendingNoteOffs::kTrackSlots; ++slot) {
          for (int column = 1; column <= song::kNoteColumns; ++column) {
            std::optional<midi::ShortMessage>& off = player_.pending().at(slot, column);
            if (off) port_.send(*off);
            off.reset();
          }
        }
        player_.halt();
        phase_ = Phase::Tail;
        break;
      }
      case Phase::Tail: {
        constexpr std::size_t kTailChunk = 1024;
        const std::uint64_t last = frameAt(lastDue_ + kTailMilliseconds);
        if (synth_.isQuiet() || rendered_ >= last) {
          phase_ = Phase::Done;
          break;
        }
        if (!renderFrames(static_cast<std::size_t>(std::min<std::uint64_t>(last - rendered_, kTailChunk))))
          return Step::SinkFailed;
        break;
      }
      case Phase::Done:
        break;
    }
  }
  return phase_ == Phase::Done ? Step::Done : Step::Going;
}

namespace {
void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void putId(std::vector<std::uint8_t>& b, const char* id) { b.insert(b.end(), id, id + 4); }
}  // namespace

std::vector<std::uint8_t> waveHeader(std::uint64_t frames, int rate) {
  constexpr std::uint32_t kBlockAlign = 4;  // two channels of two bytes
  // A wave file counts its sizes in 32 bits: a longer render is cut there.
  const std::uint64_t maxData = 0xFFFFFFFFull - 36;
  const auto data = static_cast<std::uint32_t>(std::min<std::uint64_t>(frames * kBlockAlign, maxData));
  std::vector<std::uint8_t> h;
  putId(h, "RIFF");
  put32(h, 36 + data);
  putId(h, "WAVE");
  putId(h, "fmt ");
  put32(h, 16);
  put16(h, 1);  // PCM
  put16(h, 2);
  put32(h, static_cast<std::uint32_t>(rate));
  put32(h, static_cast<std::uint32_t>(rate) * kBlockAlign);
  put16(h, kBlockAlign);
  put16(h, 16);
  putId(h, "data");
  put32(h, data);
  return h;
}

}  // namespace qz::exports
