#include "transport/RealtimeRecorder.h"

#include <algorithm>

#include "midi/ShortMessage.h"
#include "song/Numbers.h"
#include "common/GeneralMidi.h"

namespace qz::transport {

namespace {
// The metronome's click: a side stick (key 37) at velocity 96 on the drum
// channel, never released.
constexpr midi::ShortMessage kMetronomeClick = midi::noteOn(gm::kDrumChannel, 37, 96);
}  // namespace

CountInWindow::CountInWindow() {
  form.setTitle("Count-in");
  form.setClientSize(220, 96);
  beatsLeftLabel.setCentered(true);
  beatsLeftLabel.setBounds({10, 14, 200, 18});
  cancelButton.setCaption("CANCEL");
  cancelButton.setBounds({60, 50, 100, 28});
  form.add(beatsLeftLabel);
  form.add(cancelButton);
}

std::string countInCaption(int beatsLeft) {
  return std::string("Record start in ") + (beatsLeft < 0 ? "" : " ") + std::to_string(beatsLeft);
}

RealtimeRecorder::RealtimeRecorder(Parts parts) : parts_(parts), walk_(parts.song), clock_(parts.out) {
  countInWindow.cancelButton.onClick = [this] {
    if (onCancel) onCancel();
  };
  countInWindow.form.onClose = [this] {
    if (onCancel) onCancel();
  };
}

int RealtimeRecorder::linesPerBeat() const {
  // The song holds 1 to 8 whenever it can be read; never divide by less.
  return std::max(1, static_cast<int>(parts_.song.model.linesPerBeat()));
}

int RealtimeRecorder::beatsLeft() const { return countInBeats_ - counter_ / linesPerBeat(); }

void RealtimeRecorder::click() {
  if (metronome_) parts_.out.send(kMetronomeClick);
}

void RealtimeRecorder::start(int linePeriod, std::uint32_t now, int startLine,
                             std::optional<playback::LoopPassage> loop) {
  period_ = linePeriod;
  line_ = startLine;
  walk_.start(loop);
  beatPhase_ = (startLine - 1) % linesPerBeat();
  reference_ = now;
  counter_ = 0;
  startsRemembered_ = 0;
  filledAt_.reset();
  phase_ = Phase::CountingIn;
  // The recording's first line begins at the count-in's last tick.
  const int countInTicks = std::max(1, beatsLeft() * linesPerBeat());
  clock_.countIn(now, now + static_cast<std::uint32_t>(countInTicks * period_), startLine, period_,
                 linesPerBeat());
  clock_.sendDue(now);
  parts_.mainWindow.setEnabled(false);
  countInWindow.beatsLeftLabel.setText(countInCaption(beatsLeft()));
  parts_.toolkit.show(countInWindow.form);
}

int RealtimeRecorder::line() const {
  // A song shortened meanwhile ends the recording at its new last line.
  return std::clamp(line_, 1, std::max(1, parts_.song.length()));
}

std::optional<int> RealtimeRecorder::lineAt(std::uint32_t time) const {
  // Signed differences: the clock's wrap-around is absorbed.
  if (filledAt_ && static_cast<std::int32_t>(time - *filledAt_) >= 0) return std::nullopt;
  if (startsRemembered_ == 0) return line();
  int index = newestStart_;
  for (int i = 1; i < startsRemembered_; ++i) {
    if (static_cast<std::int32_t>(time - lineStarts_[index].time) >= 0) break;
    index = (index + kLinesRemembered - 1) % kLinesRemembered;
  }
  // A song shortened meanwhile holds the note on its last line.
  return std::clamp(lineStarts_[index].line, 1, std::max(1, parts_.song.length()));
}

void RealtimeRecorder::rememberLineStart() {
  newestStart_ = (newestStart_ + 1) % kLinesRemembered;
  lineStarts_[newestStart_] = {reference_, line_};
  if (startsRemembered_ < kLinesRemembered) ++startsRemembered_;
}

std::optional<std::uint32_t> RealtimeRecorder::nextDue() const {
  if (phase_ == Phase::Off) return std::nullopt;
  const std::uint32_t tickDue = reference_ + static_cast<std::uint32_t>(period_);
  const std::optional<std::uint32_t> clockDue = clock_.nextDue();
  if (clockDue && static_cast<std::int32_t>(*clockDue - tickDue) < 0) return clockDue;
  return tickDue;
}

RealtimeRecorder::Tick RealtimeRecorder::onPass(std::uint32_t now) {
  if (phase_ == Phase::Off) return Tick::NotDue;
  const std::uint32_t due = reference_ + static_cast<std::uint32_t>(period_);
  // Unsigned difference: the clock's wrap-around is absorbed.
  if (now - reference_ < static_cast<std::uint32_t>(period_)) {
    clock_.sendDue(now);
    return Tick::NotDue;
  }
  clock_.sendBefore(due);
  reference_ = due;
  return phase_ == Phase::CountingIn ? countInTick() : lineTick();
}

void RealtimeRecorder::lineBegins() {
  clock_.lineBegins(reference_, line_);
  clock_.sendDue(reference_);
}

RealtimeRecorder::Tick RealtimeRecorder::countInTick() {
  countInWindow.beatsLeftLabel.setText(countInCaption(beatsLeft()));
  if (counter_ % linesPerBeat() == 0) click();
  ++counter_;
  if (beatsLeft() > 0) return Tick::CountIn;
  endCountIn();
  phase_ = Phase::Recording;
  lineBegins();
  rememberLineStart();
  return Tick::RecordingBegins;
}

RealtimeRecorder::Tick RealtimeRecorder::lineTick() {
  line_ = line();
  // The click marks the line being left, a whole number of beats from the
  // start line.
  if ((line_ - 1 - beatPhase_) % linesPerBeat() == 0) click();
  if (const std::optional<playback::LineWalk::Next> next = walk_.after(line_, parts_.song.length())) {
    line_ = next->line;
    lineBegins();
    rememberLineStart();
    // The cursor follows the recording line, unless a selection loops: it
    // stays so that the selection does.
    if (!walk_.loopingSelection()) parts_.song.setCursorLine(line_);
    return Tick::NextLine;
  }
  filledAt_ = reference_;
  phase_ = Phase::Off;
  clock_.stop();
  return Tick::SongFull;
}

void RealtimeRecorder::endCountIn() {
  parts_.toolkit.hide(countInWindow.form);
  parts_.mainWindow.setEnabled(true);
  parts_.songGrid.focus();
}

void RealtimeRecorder::stop() {
  if (phase_ == Phase::CountingIn) endCountIn();
  phase_ = Phase::Off;
  clock_.stop();
}

}  // namespace qz::transport
