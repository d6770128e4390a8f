#include "input/NoteInput.h"

#include "midi/MessageText.h"
#include "song/Numbers.h"

namespace qz::input {

namespace {
constexpr std::uint32_t kNoteOff = 0x80;
constexpr std::uint32_t kNoteOn = 0x90;
}  // namespace

std::optional<std::uint32_t> asNoteOn(std::uint32_t message) {
  const std::uint32_t kind = message & 0xF0;
  if (kind == kNoteOn) return message;
  if (kind == kNoteOff) return (message & 0x00FF0Fu) | kNoteOn;
  return std::nullopt;
}

int NoteInput::recordStep() const {
  return static_cast<int>(song::numericValue(settings_.recordStep.text()));
}

std::uint32_t NoteInput::playOnCurrentTrack(std::uint32_t noteOn) {
  const int channel = song_.track[static_cast<std::size_t>(song_.currentTrack())].channel;
  std::uint32_t m = (noteOn & 0xFFFFF0u) | static_cast<std::uint32_t>(channel);
  if (!settings_.recVelocity.checked() && velocityOf(m) != 0) {
    const auto velocity = static_cast<std::uint32_t>(song::numericValue(settings_.defaultVelocity.text()));
    m = (m & 0x00FFFFu) | ((velocity & 0x7F) << 16);
  }
  out_.sendText(midi::pitchBendCentreText(channel));
  out_.send(m);
  return m;
}

void NoteInput::recordAtCursor(std::uint32_t noteOn) {
  song_.writeNote(song_.currentTrack(), song_.currentColumn(), song_.tracks.row(),
                  song::NoteEntry::note(static_cast<int>(noteOn & 0xFF), static_cast<int>((noteOn >> 8) & 0x7F),
                                        velocityOf(noteOn)));
}

void NoteInput::advanceCursor() {
  const int line = song_.tracks.row();
  const int step = recordStep();
  // A step too far leaves the cursor where it is rather than on the last row: with 65 rows, step 4
  // from row 60 goes to 64, step 5 stays at 60.
  if (line + step < song_.tracks.rows()) song_.tracks.setRow(line + step);
}

void NoteInput::writeStopAtCursor() {
  if (!cursorOnNoteColumn()) return;
  song_.markModified();
  song_.writeStop(song_.currentTrack(), song_.currentColumn(), song_.tracks.row());
  advanceCursor();
}

void NoteInput::emptyCellAtCursor() {
  if (!cursorOnNoteColumn()) return;
  song_.markModified();
  song_.clearNote(song_.currentTrack(), song_.currentColumn(), song_.tracks.row());
  advanceCursor();
}

}  // namespace qz::input
