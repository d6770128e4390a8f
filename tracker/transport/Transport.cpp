#include "transport/Transport.h"

#include <algorithm>
#include <string>

#include "midi/ShortMessage.h"
#include "texts/Texts.h"
#include "song/Numbers.h"

namespace qz::transport {

namespace {
constexpr int kChannels = 16;
}  // namespace

Transport::Transport(Parts parts)
    : parts_(parts),
      notes_(parts.song, parts.out),
      player_(parts.song, parts.out),
      realtime_({parts.toolkit, parts.song, parts.songGrid, parts.out, parts.mainWindow}) {
  parts_.playButton.onMouseDown = [this] { onPlayButtonDown(); };
  parts_.playButton.onMouseUp = [this] { onPlayButtonUp(); };
  parts_.recordButton.onMouseUp = [this] { onRecordButtonUp(); };
  parts_.recordButton.onClick = [this] { onRecordButtonClick(); };
  realtime_.onCancel = [this] { stopRecording(); };
}

void Transport::setSettings(const Settings& settings) {
  settings_ = settings;
  notes_.setSettings(settings.record);
  realtime_.setCountIn(settings.countInBeats, settings.metronome);
  player_.walk().setLooping(settings.loopSelection);
  realtime_.walk().setLooping(settings.loopSelection);
  player_.clock().setEnabled(settings.sendClock);
  realtime_.clock().setEnabled(settings.sendClock);
  if (!settings.followClock) disarm();
}

Transport::~Transport() { setPreciseTiming(false); }

void Transport::showSkin(toolkit::PictureButton& button, const char* bitmap) {
  button.setPicture(parts_.toolkit.programFile(std::string("skin\\") + bitmap));
}

int Transport::linePeriod() const {
  const song::SongModel& song = parts_.song.model;
  return playback::linePeriod(song.tempo(), song.linesPerBeat());
}

int Transport::startLine(const std::optional<playback::LoopPassage>& loop) const {
  const int cursor = parts_.song.cursorLine();
  const bool fromBeginning = settings_.playFromBeginning;
  if (!loop || !loop->coversSelection()) return fromBeginning ? 1 : cursor;
  const bool cursorInside = cursor >= loop->first && cursor <= *loop->last;
  return cursorInside && !fromBeginning ? cursor : loop->first;
}

void Transport::setPreciseTiming(bool on) {
  if (on == preciseTiming_) return;
  preciseTiming_ = on;
  if (on) {
    parts_.midi.beginPreciseTiming();
  } else {
    parts_.midi.endPreciseTiming();
  }
}

// ---- playback

void Transport::onPlayButtonDown() {
  showSkin(parts_.playButton, playing() || armed_ ? "stop2.bmp" : "play2.bmp");
}

void Transport::onPlayButtonUp() {
  // Playback started before following was switched on stops as ever.
  const bool playingByItself = player_.playing() && !player_.following();
  if (settings_.followClock && !realtime_.running() && !playingByItself) {
    parts_.songGrid.focus();
    stepRecordingOff();
    if (armed_) {
      disarm();
    } else {
      arm();
    }
    return;
  }
  if (!playing()) {
    startPlayback(true);
    return;
  }
  parts_.songGrid.focus();
  stepRecordingOff();
  // A realtime recording ends here as playback does: the recorder gives the
  // loop back, so no second reader of the queue is ever left running.
  if (realtime_.running()) {
    realtime_.stop();
    takeEnded();
  }
  stopPlayback();
}

void Transport::ctrlPressed() {
  if (settings_.followClock) {
    if (!armed_ && !playing()) arm();
    return;
  }
  if (!playing()) startPlayback(false);
}

// ---- following MIDI clock

void Transport::arm() {
  armed_ = true;
  showSkin(parts_.playButton, "stop1.bmp");
}

void Transport::disarm() {
  if (!armed_) return;
  armed_ = false;
  // A run of the other sequencer's that goes on is not joined halfway: the
  // next Start or Continue begins playback.
  follower_.stopped();
  if (player_.following()) {
    stopPlayback();
  } else {
    showSkin(parts_.playButton, "play1.bmp");
  }
}

void Transport::takeClockMessages() {
  // Read even while not following, so that what came before does not play
  // when following is switched on.
  const song::SongModel& song = parts_.song.model;
  const playback::ClockFollower::Song shape{static_cast<int>(song.linesPerBeat()), song.length()};
  while (std::optional<midi::ReceivedMessage> received = parts_.input.takeClock()) {
    if (settings_.followClock) followed(follower_.received(received->message, received->time, shape));
  }
  if (settings_.followClock) followed(follower_.pass(parts_.midi.now()));
}

void Transport::followed(const std::vector<playback::ClockFollower::Action>& actions) {
  using Action = playback::ClockFollower::Action;
  for (const Action& action : actions) {
    switch (action.kind) {
      case Action::Begin:
        if (!armed_ || playing()) break;
        {
          const std::optional<playback::LoopPassage> loop = player_.walk().passage();
          player_.startFollowing(action.line, loop);
          setPreciseTiming(true);
        }
        playFollowedLine(action.time);
        break;
      case Action::Line:
        playFollowedLine(action.time);
        break;
      case Action::End:
        if (player_.following()) stopPlayback();
        break;
    }
  }
}

void Transport::playFollowedLine(std::uint32_t time) {
  if (!player_.following()) return;
  if (player_.playFollowedLine(time) != playback::Player::Pass::LastLinePlayed) return;
  follower_.stopped();
  stopPlayback();
}

void Transport::cursorMoved(int line) {
  // While a selection loops, a click or a drag makes the next passage; the
  // pass being played ends as it is.
  if (player_.playing() && !player_.walk().loopingSelection()) player_.moveTo(line);
}

void Transport::startPlayback(bool fromButton) {
  if (fromButton) {
    parts_.songGrid.focus();
    stepRecordingOff();
  }
  showSkin(parts_.playButton, "stop1.bmp");
  const std::optional<playback::LoopPassage> loop = player_.walk().passage();
  const int line = startLine(loop);
  // The selection stays as it is: moving the cursor would collapse it.
  if (!loop || !loop->coversSelection()) parts_.song.setCursorLine(line);
  setPreciseTiming(true);
  player_.start(linePeriod(), parts_.midi.now(), line, loop);
}

void Transport::stopPlayback() {
  // Following, the play button stays armed for the next Start.
  showSkin(parts_.playButton, armed_ ? "stop1.bmp" : "play1.bmp");
  player_.stopSequence();
  setPreciseTiming(false);
  // What was played on the keyboard meanwhile is heard now.
  listen();
}

void Transport::haltPlayback() {
  showSkin(parts_.playButton, "play1.bmp");
  player_.halt();
  setPreciseTiming(false);
  for (int c = 0; c < kChannels; ++c)
    parts_.out.send(midi::controlChange(c, midi::controller::kAllNotesOff, 0));
}

// ---- recording

void Transport::stepRecordingOff() {
  stepRecording_ = false;
  showSkin(parts_.recordButton, "record1.bmp");
}

void Transport::toggleStepRecording() {
  if (stepRecording_) {
    // During a realtime recording the Space bar ends it, as the record
    // button does.
    stopRecording();
  } else if (!notes_.cursorOnNoteColumn()) {
    refuseStart();
  } else {
    stepRecording_ = true;
    showSkin(parts_.recordButton, "stoprec1.bmp");
    if (player_.playing()) {
      haltPlayback();
      listen();
    }
  }
  parts_.songGrid.focus();
}

void Transport::onRecordButtonUp() {
  showSkin(parts_.recordButton, stepRecording_ ? "stoprec2.bmp" : "record2.bmp");
}

void Transport::onRecordButtonClick() {
  if (stepRecording_) {
    stopRecording();
  } else if (!notes_.cursorOnNoteColumn()) {
    refuseStart();
  } else {
    stepRecording_ = true;
    showSkin(parts_.recordButton, "stoprec1.bmp");
    if (player_.playing()) haltPlayback();
    if (settings_.record.realtimeRecord) startRealtime();
  }
  parts_.songGrid.focus();
}

void Transport::refuseStart() {
  parts_.toolkit.messageBox(texts::kNoStartPosition, texts::kAppTitle, toolkit::MsgButtons::Ok,
                            toolkit::MsgIcon::Critical);
  // Recording stays off: the button leaves its pressed picture.
  showSkin(parts_.recordButton, "record1.bmp");
}

void Transport::startRealtime() {
  setPreciseTiming(true);
  // Recording starts at the cursor, as ever, unless a selection loops.
  std::optional<playback::LoopPassage> loop = player_.walk().passage();
  const int line = loop && loop->coversSelection() ? startLine(loop) : parts_.song.cursorLine();
  realtime_.start(linePeriod(), parts_.midi.now(), line, loop);
}

void Transport::stopRecording() {
  stepRecordingOff();
  if (!realtime_.running()) return;
  realtime_.stop();
  takeEnded();
  setPreciseTiming(false);
  // Listening takes the queue over again, with what was played meanwhile.
  listen();
}

// ---- the loop

void Transport::onLoopPass() {
  takeClockMessages();
  if (player_.following()) {
    // The lines come with the clock; notes wait, as while playing.
  } else if (player_.playing()) {
    if (player_.onPass(parts_.midi.now()) == playback::Player::Pass::LastLinePlayed) stopPlayback();
  } else if (realtime_.running()) {
    realtimePass();
  } else {
    listen();
  }
}

std::optional<std::uint32_t> Transport::nextDue() const {
  std::optional<std::uint32_t> due = player_.playing() ? player_.nextDue() : realtime_.nextDue();
  if (const std::optional<std::uint32_t> followed = follower_.nextDue()) {
    if (settings_.followClock && (!due || static_cast<std::int32_t>(*followed - *due) < 0)) due = followed;
  }
  return due;
}

void Transport::listen() {
  while (std::optional<midi::ReceivedMessage> received = parts_.input.take()) {
    std::optional<midi::ShortMessage> noteOn = asNoteOn(received->message);
    if (!noteOn) continue;
    const midi::ShortMessage played = notes_.playOnCurrentTrack(*noteOn);
    if (!stepRecording_) continue;
    if (!notes_.cursorOnNoteColumn()) {
      parts_.toolkit.messageBox(texts::kNotOnEffects, texts::kErrorTitle, toolkit::MsgButtons::Ok,
                                toolkit::MsgIcon::Critical);
      continue;
    }
    if (played.velocity() == 0) continue;  // a release records nothing
    notes_.recordAtCursor(played);
    parts_.song.closeStep(texts::kStepNote);
    notes_.advanceCursor();
  }
}

void Transport::takeRealtimeNotes() {
  // Each note goes to the line of its time stamp, in the cursor's note
  // column: the line whose period it was played in, however long it waited
  // in the queue. The cursor does not move for a note. A note played after
  // a recording filled the song is only heard.
  while (std::optional<midi::ReceivedMessage> received = parts_.input.take()) {
    std::optional<midi::ShortMessage> noteOn = asNoteOn(received->message);
    if (!noteOn) continue;
    const midi::ShortMessage played = notes_.playOnCurrentTrack(*noteOn);
    const std::optional<int> line = realtime_.lineAt(received->time);
    if (line && played.velocity() != 0 && notes_.cursorOnNoteColumn()) notes_.recordOnLine(*line, played);
  }
}

// Every note of a realtime take is one step, however the take ends.
void Transport::takeEnded() { parts_.song.closeStep(texts::kStepRecording); }

void Transport::realtimePass() {
  // Every tick due first, however many a held loop let pass, so that each
  // note taken afterwards finds the line of its stamp among the lines begun.
  // Notes played during the count-in waited in the queue: they are heard
  // when recording begins and land on the start line.
  const std::uint32_t now = parts_.midi.now();
  for (;;) {
    switch (realtime_.onPass(now)) {
      case RealtimeRecorder::Tick::NotDue:
        if (realtime_.recording()) takeRealtimeNotes();
        return;
      case RealtimeRecorder::Tick::SongFull:
        // What was played up to the end still lands on the last line.
        takeRealtimeNotes();
        takeEnded();
        setPreciseTiming(false);
        stepRecordingOff();
        // Queue processing goes back to listening.
        listen();
        return;
      case RealtimeRecorder::Tick::CountIn:
      case RealtimeRecorder::Tick::RecordingBegins:
      case RealtimeRecorder::Tick::NextLine:
        break;
    }
  }
}

}  // namespace qz::transport
