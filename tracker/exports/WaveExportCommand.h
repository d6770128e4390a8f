#pragma once
// File > "Export as .wav": the song rendered offline through the player into
// the built-in synthesizer with the chosen sound font, 44.1 kHz 16-bit
// stereo, written through a safe write. The render runs a slice per pass of
// the program's loop behind the progress window, whose Cancel gives it up;
// neither a cancel nor a failure leaves a file, and an earlier file of that
// name stays as it was until the new one is complete.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "exports/SongRender.h"
#include "song/Model.h"
#include "song/Progress.h"
#include "storage/SafeWrite.h"
#include "synth/Synthesizer.h"
#include "toolkit/Toolkit.h"

namespace qz::exports {

// Frames rendered in one pass of the loop: a fraction of a second of sound,
// so the window answers while the render runs.
constexpr std::size_t kFramesPerPass = 16384;

class WaveExportCommand {
 public:
  // `soundFontPath` names the sound font in use when an export starts.
  WaveExportCommand(toolkit::Toolkit& toolkit, song::SongModel& song, song::Progress& progress,
                    std::function<std::string()> soundFontPath);
  ~WaveExportCommand();

  void onExport();
  // Starts rendering the song into `path`; false (after a message) when the
  // sound font or the file cannot be used.
  bool start(const std::string& path);
  bool running() const { return render_ != nullptr; }
  // One slice of the render, or its end: the file put in place, given up
  // after a Cancel, or a failure reported.
  void onLoopPass();

  // How the last export ended.
  enum class Outcome { None, Written, Cancelled, Failed };
  Outcome lastOutcome() const { return outcome_; }

 private:
  void finish(Outcome outcome);
  void reportFailure(const std::string& reason);

  toolkit::Toolkit& toolkit_;
  song::SongModel& song_;
  song::Progress& progress_;
  std::function<std::string()> soundFontPath_;

  std::string path_;
  storage::ReplacingFile file_;
  std::unique_ptr<synth::Synthesizer> synth_;
  std::unique_ptr<SongRender> render_;
  Outcome outcome_ = Outcome::None;
};

}  // namespace qz::exports
