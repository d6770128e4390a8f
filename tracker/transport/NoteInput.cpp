#include "transport/NoteInput.h"

#include "song/Numbers.h"
#include "texts/Texts.h"

namespace qz::transport {

std::optional<midi::ShortMessage> asNoteOn(midi::ShortMessage message) {
  if (message.kind() == midi::kNoteOn) return message;
  if (message.kind() == midi::kNoteOff) return midi::noteRelease(message.channel(), message.key());
  return std::nullopt;
}

int NoteInput::recordStep() const {
  return static_cast<int>(song::numericValue(song_.model.recordStepText()));
}

midi::ShortMessage NoteInput::playOnCurrentTrack(midi::ShortMessage noteOn) {
  const int channel = song_.track[static_cast<std::size_t>(song_.currentTrack())].channel;
  int velocity = noteOn.velocity();
  if (!settings_.recordVelocity && velocity != 0) velocity = settings_.defaultVelocity;
  const midi::ShortMessage played = midi::noteOn(channel, noteOn.key(), velocity);
  out_.send(midi::pitchBend(channel, midi::kPitchBendCentre));
  out_.send(played);
  return played;
}

void NoteInput::recordAtCursor(midi::ShortMessage noteOn) { recordOnLine(song_.cursorLine(), noteOn); }

void NoteInput::recordOnLine(int line, midi::ShortMessage noteOn) {
  song_.writeNote(song_.currentTrack(), song_.currentColumn(), line,
                  song::NoteEntry::note(noteOn.status, noteOn.key(), noteOn.velocity()));
}

void NoteInput::advanceCursor() {
  const int line = song_.cursorLine();
  const int step = recordStep();
  if (line + step <= song_.length()) song_.setCursorLine(line + step);
}

void NoteInput::writeStopAtCursor() {
  if (!cursorOnNoteColumn()) return;
  song_.writeStop(song_.currentTrack(), song_.currentColumn(), song_.cursorLine());
  song_.closeStep(texts::kStepStop);
  advanceCursor();
}

void NoteInput::emptyCellAtCursor() {
  if (!cursorOnNoteColumn()) return;
  song_.clearNote(song_.currentTrack(), song_.currentColumn(), song_.cursorLine());
  song_.closeStep(texts::kStepDelete);
  advanceCursor();
}

}  // namespace qz::transport
