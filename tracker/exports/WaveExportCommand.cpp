#include "exports/WaveExportCommand.h"

#include <string_view>

#include "texts/Texts.h"

namespace qz::exports {

WaveExportCommand::WaveExportCommand(toolkit::Toolkit& toolkit, song::SongModel& song,
                                     song::Progress& progress, std::function<std::string()> soundFontPath)
    : toolkit_(toolkit), song_(song), progress_(progress), soundFontPath_(std::move(soundFontPath)) {}

WaveExportCommand::~WaveExportCommand() {
  if (running()) finish(Outcome::Cancelled);
}

void WaveExportCommand::onExport() {
  if (running()) return;
  std::string path = toolkit_.fileDialog({texts::kExportTitle, texts::kWaveExportFilter, "", true, ""});
  if (path.empty()) return;
  start(path);
}

bool WaveExportCommand::start(const std::string& path) {
  if (running()) return false;
  const std::string fontPath = soundFontPath_();
  auto synth = std::make_unique<synth::Synthesizer>(static_cast<float>(kRenderRate));
  synth::LoadResult loaded = synth::LoadResult::failure(texts::kNoSoundFontChosen);
  {
    song::ProgressScope scope(progress_, texts::kLoadingSoundFont, 1);
    if (!fontPath.empty()) loaded = synth->loadSoundFont(fontPath);
  }
  if (!loaded) {
    toolkit_.messageBox(std::string(texts::kCannotUseSoundFont) + fontPath + ":\r\n" + loaded.problem() +
                            "\r\n" + texts::kWaveNotExported,
                        texts::kErrorTitle, toolkit::MsgButtons::Ok, toolkit::MsgIcon::Critical);
    outcome_ = Outcome::Failed;
    return false;
  }
  if (std::string reason = file_.open(path); !reason.empty()) {
    path_ = path;
    reportFailure(reason);
    outcome_ = Outcome::Failed;
    return false;
  }
  path_ = path;
  synth_ = std::move(synth);
  // The header's sizes are known only at the end: written then over this.
  const std::vector<std::uint8_t> header = waveHeader(0);
  file_.write(std::string_view(reinterpret_cast<const char*>(header.data()), header.size()));
  render_ =
      std::make_unique<SongRender>(song_, *synth_, [this](const std::int16_t* points, std::size_t frames) {
        // Little-endian points, whatever the machine.
        std::string bytes(frames * 4, '\0');
        for (std::size_t i = 0; i < frames * 2; ++i) {
          const auto v = static_cast<std::uint16_t>(points[i]);
          bytes[2 * i] = static_cast<char>(v & 0xFF);
          bytes[2 * i + 1] = static_cast<char>(v >> 8);
        }
        return file_.write(bytes);
      });
  progress_.begin(texts::kExportCaption, song_.length());
  progress_.offerCancel();
  return true;
}

void WaveExportCommand::onLoopPass() {
  if (!running()) return;
  if (progress_.cancelRequested()) {
    finish(Outcome::Cancelled);
    return;
  }
  const SongRender::Step step = render_->step(kFramesPerPass);
  progress_.advance(std::min(render_->line() - 1, song_.length()));
  if (step == SongRender::Step::Going) return;
  if (step == SongRender::Step::SinkFailed) {
    finish(Outcome::Failed);
    return;
  }
  const std::vector<std::uint8_t> header = waveHeader(render_->framesRendered());
  file_.overwrite(0, std::string_view(reinterpret_cast<const char*>(header.data()), header.size()));
  finish(Outcome::Written);
}

void WaveExportCommand::finish(Outcome outcome) {
  std::string reason;
  if (outcome == Outcome::Written) {
    reason = file_.commit();
    if (!reason.empty()) outcome = Outcome::Failed;
  } else if (outcome == Outcome::Failed) {
    reason = file_.failure();
  }
  file_.abandon();
  render_.reset();
  synth_.reset();
  progress_.end();
  outcome_ = outcome;
  if (outcome == Outcome::Failed) reportFailure(reason.empty() ? "writing failed" : reason);
}

void WaveExportCommand::reportFailure(const std::string& reason) {
  toolkit_.messageBox(
      std::string(texts::kCannotExport) + path_ + ":\r\n" + reason + "\r\n" + texts::kExportFileUnchanged,
      texts::kErrorTitle, toolkit::MsgButtons::Ok, toolkit::MsgIcon::Critical);
}

}  // namespace qz::exports
