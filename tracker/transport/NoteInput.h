#pragma once
// What happens to a message taken from the note input queue, the same for
// step and realtime recording: it becomes a note-on for the current track's
// channel, is heard, and may be written into the cell under the cursor.
// Also the cell edits of the stop keys and Delete, which move the cursor in
// the rhythm of step recording.

#include <cstdint>
#include <optional>

#include "midi/OutputPort.h"
#include "midi/ShortMessage.h"
#include "editor/SongEditor.h"

namespace qz::transport {

// The recording options as the settings column shows them, told again
// whenever one changes. The record step, tempo and lines per beat are the
// song's and read from its model.
struct RecordSettings {
  int defaultVelocity = 0;
  bool recordVelocity = false;  // "Rec velocity": the played velocity is kept
  bool realtimeRecord = false;  // the record button starts a realtime recording
};

// A queued message as a note-on: a note-off becomes a note-on with velocity
// 0 (its release velocity dropped), a note-on stays; every other kind of
// message is nothing.
std::optional<midi::ShortMessage> asNoteOn(midi::ShortMessage message);

class NoteInput {
 public:
  NoteInput(editor::SongEditor& song, midi::OutputPort& out) : song_(song), out_(out) {}

  void setSettings(const RecordSettings& settings) { settings_ = settings; }
  const RecordSettings& settings() const { return settings_; }

  // The note-on on the current track's channel, with the default velocity
  // in place of a played one when "Rec velocity" is off (a release stays a
  // release); then heard: pitch bend centre first, so a bend left by the
  // last note does not detune it.
  midi::ShortMessage playOnCurrentTrack(midi::ShortMessage noteOn);

  // Writes the note into the note store and the cell under the cursor, in
  // its velocity colour, and raises the track's note column count. The
  // cursor must stand in a note column.
  void recordAtCursor(midi::ShortMessage noteOn);
  // The same on `line` of the cursor's note column.
  void recordOnLine(int line, midi::ShortMessage noteOn);

  // The stop keys and Delete: "stop" or nothing in the cell under the
  // cursor, then the cursor moves by the record step. On an effect cell
  // they do nothing: that column holds no notes.
  void writeStopAtCursor();
  void emptyCellAtCursor();

  // Down by the record step, unless that would leave the song.
  void advanceCursor();

  int recordStep() const;
  bool cursorOnNoteColumn() const { return song_.currentColumn() != 0; }

 private:
  editor::SongEditor& song_;
  midi::OutputPort& out_;
  RecordSettings settings_;
};

}  // namespace qz::transport
