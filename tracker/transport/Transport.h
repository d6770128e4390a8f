#pragma once
// The modes of the program's one loop and the controls that switch between
// them. Listening: notes taken from the note input queue are heard on the
// current track and, while step recording is on, written under the cursor.
// Playing: the song plays line by line. Counting in and recording: the
// realtime recorder keeps time, the cursor follows its recording line, and
// each note lands on the line of its time stamp. One mode at a time, and
// only listening and recording read the queue: while playing, notes wait in
// it (the twenty it holds; it drops and counts later ones) and are heard
// when playback ends.
//
// The play button, the record button, the Ctrl key and the Space bar start
// and stop the modes; nothing nests, however often they are pressed.
//
// With "Loop selection" checked, playing and realtime recording loop the
// lines selected in the song grid (the whole song without a selection).
// While a selection loops, the cursor stays put so the selection stays in
// view: the user may select anew, and the new passage counts from the next
// wrap.

#include <cstdint>
#include <optional>

#include "transport/NoteInput.h"
#include "transport/RealtimeRecorder.h"
#include "midi/InputPort.h"
#include "midi/MidiSystem.h"
#include "midi/OutputPort.h"
#include "playback/ClockFollower.h"
#include "playback/Playback.h"
#include "editor/SongEditor.h"
#include "toolkit/Control.h"
#include "toolkit/Form.h"
#include "toolkit/Toolkit.h"

namespace qz::transport {

class Transport {
 public:
  struct Parts {
    toolkit::Toolkit& toolkit;
    midi::MidiSystem& midi;  // the clock, and its precision while timing
    editor::SongEditor& song;
    toolkit::Control& songGrid;  // given the focus back
    midi::OutputPort& out;
    midi::InputPort& input;  // its note queue, read in listening and recording
    toolkit::Form& mainWindow;
    toolkit::PictureButton& playButton;
    toolkit::PictureButton& recordButton;
  };

  // How playing and recording go, as the settings column and the realtime
  // record dialog show them; told again whenever one changes.
  struct Settings {
    bool playFromBeginning = false;
    // Playing and realtime recording loop the selected lines (the whole
    // song without a selection).
    bool loopSelection = false;
    int countInBeats = 0;  // before a realtime recording starts
    bool metronome = false;
    RecordSettings record;
    // "Send MIDI clock": from the next start of playing or recording on.
    bool sendClock = false;
    // "Follow MIDI clock": the play button arms playback, and the input
    // device's Start, Continue, clocks and Stop play the song.
    bool followClock = false;
  };
  void setSettings(const Settings& settings);

  explicit Transport(Parts parts);
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  // The playing flag: playback or a realtime recording (count-in included)
  // is running.
  bool playing() const { return player_.playing() || realtime_.running(); }
  bool stepRecording() const { return stepRecording_; }
  // Following MIDI clock, the play button pressed: the input device's Start
  // or Continue begins playback.
  bool armed() const { return armed_; }
  const playback::ClockFollower& follower() const { return follower_; }
  // The user put the song grid's cursor on `line`: playback goes on from there.
  void cursorMoved(int line);
  playback::Player& player() { return player_; }
  const playback::Player& player() const { return player_; }
  const RealtimeRecorder& realtime() const { return realtime_; }
  CountInWindow& countInWindow() { return realtime_.countInWindow; }
  NoteInput& notes() { return notes_; }

  // ---- what the user does
  void onPlayButtonDown();
  void onPlayButtonUp();
  void onRecordButtonClick();
  void onRecordButtonUp();
  // Ctrl only starts playback; while playing it does nothing.
  void ctrlPressed();
  // Space: step recording on or off, wherever the grid's key handling sees it.
  void toggleStepRecording();
  // Tracks muted or soloed: those that fall silent are released at once.
  void trackSwitchesChanged() { player_.releaseSilencedTracks(); }

  // ---- the loop
  void onLoopPass();
  std::optional<std::uint32_t> nextDue() const;

 private:
  void showSkin(toolkit::PictureButton& button, const char* bitmap);
  int linePeriod() const;
  void setPreciseTiming(bool on);
  // Where playing or recording starts, in `loop` if there is one.
  int startLine(const std::optional<playback::LoopPassage>& loop) const;

  void startPlayback(bool fromButton);
  void stopPlayback();
  // Playback gives way to recording: no stop sequence, every note off.
  void haltPlayback();
  void refuseStart();
  void startRealtime();
  // Step recording off; a realtime recording (or its count-in) ends.
  void stopRecording();
  void stepRecordingOff();

  // Following MIDI clock: arming and disarming with the play button.
  void arm();
  void disarm();
  // The clock messages the input device sent, followed when following.
  void takeClockMessages();
  void followed(const std::vector<playback::ClockFollower::Action>& actions);
  void playFollowedLine(std::uint32_t time);

  void listen();
  void takeRealtimeNotes();
  void realtimePass();
  void takeEnded();

  Parts parts_;
  Settings settings_;
  NoteInput notes_;
  playback::Player player_;
  RealtimeRecorder realtime_;
  bool stepRecording_ = false;
  bool preciseTiming_ = false;
  playback::ClockFollower follower_;
  bool armed_ = false;
};

}  // namespace qz::transport
