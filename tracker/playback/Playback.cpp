#include "playback/Playback.h"

#include <algorithm>

#include "midi/ChannelReset.h"
#include "midi/LaneMessages.h"
#include "song/Numbers.h"

namespace qz::playback {

namespace {
// A stored note as it is played, and what ends it: a note-on of the same key
// at velocity 0 on the note's channel.
midi::ShortMessage noteOnOf(const song::NoteEntry& entry) {
  return midi::ShortMessage::fromPacked(entry.message());
}
midi::ShortMessage noteOffOf(const song::NoteEntry& entry) {
  return midi::noteRelease(entry.status() & 0x0F, entry.noteNumber());
}
}  // namespace

void PendingNoteOffs::clear() {
  for (auto& track : offs_)
    for (auto& off : track) off.reset();
}

int linePeriod(double beatsPerMinute, double linesPerBeat) {
  return static_cast<int>(song::roundHalfEven(60 / (linesPerBeat * beatsPerMinute) * 1000));
}

Player::Player(editor::SongEditor& song, midi::OutputPort& port)
    : editor_(&song), song_(song.model), port_(port), walk_(song), clock_(port) {
  song_.addListener(*this);
}

Player::Player(song::SongModel& song, midi::OutputPort& port)
    : editor_(nullptr), song_(song), port_(port), clock_(port) {
  song_.addListener(*this);
}

Player::~Player() { song_.removeListener(*this); }

void Player::songChanged(const song::SongChange& change) {
  using What = song::SongChange::What;
  using Setting = song::SongChange::Setting;
  // Lines per beat count from the next start, as the beats are coloured.
  if (change.what == What::Setting && change.setting == Setting::Tempo) {
    if (playing_) {
      period_ = linePeriod(song_.tempo(), song_.linesPerBeat());
      clock_.setPeriod(period_);
    }
    return;
  }
  if (change.what != What::Tracks && change.what != What::Replaced) return;
  for (int slot = song_.trackCount() + 1; slot < PendingNoteOffs::kTrackSlots; ++slot) releaseTrack(slot);
}

void Player::start(int period, std::uint32_t now, int line, std::optional<LoopPassage> loop) {
  period_ = period;
  line_ = line;
  playing_ = true;
  following_ = false;
  wrapped_ = false;
  walk_.start(loop);
  const std::uint32_t due = now + static_cast<std::uint32_t>(period);
  const int linesPerBeat = static_cast<int>(song_.linesPerBeat());
  reference_ = clock_.start(now, due, line, period, linesPerBeat) - static_cast<std::uint32_t>(period);
  clock_.sendDue(now);
}

void Player::startFollowing(int line, std::optional<LoopPassage> loop) {
  line_ = line;
  playing_ = true;
  following_ = true;
  wrapped_ = false;
  walk_.start(loop);
}

std::optional<std::uint32_t> Player::nextDue() const {
  if (!playing_ || following_) return std::nullopt;
  const std::uint32_t lineDue = reference_ + static_cast<std::uint32_t>(period_);
  const std::optional<std::uint32_t> clockDue = clock_.nextDue();
  if (clockDue && static_cast<std::int32_t>(*clockDue - lineDue) < 0) return clockDue;
  return lineDue;
}

Player::Pass Player::onPass(std::uint32_t now) {
  if (!playing_ || following_) return Pass::Waiting;
  const std::uint32_t due = reference_ + static_cast<std::uint32_t>(period_);
  // Signed difference: the clock's wrap-around after 49.7 days is absorbed,
  // and a first line held back for the MIDI clock waits.
  if (static_cast<std::int32_t>(now - due) < 0) {
    clock_.sendDue(now);
    return Pass::Waiting;
  }
  return playDueLine(due, now);
}

Player::Pass Player::playFollowedLine(std::uint32_t now) {
  if (!following()) return Pass::Waiting;
  return playDueLine(now, now);
}

Player::Pass Player::playDueLine(std::uint32_t due, std::uint32_t now) {
  reference_ = due;
  // A song shortened while playing ends where it now ends.
  line_ = std::clamp(line_, 1, song_.length());
  // The clocks of the lines before go first, and the clock that begins
  // the line before its notes.
  clock_.sendBefore(due);
  clock_.lineBegins(due, line_);
  clock_.sendDue(due);
  port_.setDue(reference_);
  // A new pass starts as playing from a stop would: nothing left sounding.
  if (wrapped_) releaseSounding();
  playLine(line_);
  port_.setDue(std::nullopt);
  const std::optional<LineWalk::Next> next = walk_.after(line_, song_.length());
  if (!next) return Pass::LastLinePlayed;
  line_ = next->line;
  wrapped_ = next->wrapped;
  clock_.followedBy(line_, due + static_cast<std::uint32_t>(period_));
  clock_.sendDue(now);
  // The cursor shows the line played next, unless a selection loops: it
  // stays so that the selection does.
  if (editor_ && !walk_.loopingSelection()) editor_->setCursorLine(line_);
  return Pass::LinePlayed;
}

void Player::halt() {
  playing_ = false;
  following_ = false;
  clock_.stop();
}

void Player::playLine(int line) {
  for (int t = 1; t <= song_.trackCount(); ++t) {
    // The Instrument row's Active flag switches the whole track; a silenced
    // track keeps its pending note-offs for the stop sequence. A muted
    // track's notes were released when it was muted.
    if (song_.trackRecord(t).active[song::kInstrument] && plays(t)) playTrack(t, line);
  }
}

void Player::playTrack(int t, int line) {
  const song::TrackRecord& track = song_.trackRecord(t);
  for (int lane = song::kVolume; lane <= song::kLaneCount; ++lane) {
    if (track.active[static_cast<std::size_t>(lane)])
      port_.send(midi::laneMessage(lane, song_.lanes().value(t, lane, line), track.channel));
  }
  for (int column = 1; column <= song::kNoteColumns; ++column) {
    song::NoteEntry entry = song_.notes().get(t, column, line);
    if (entry.isEmpty()) continue;
    std::optional<midi::ShortMessage>& off = pending_.at(t, column);
    if (off) port_.send(*off);
    if (entry.isStop()) {
      off.reset();
      continue;
    }
    port_.send(noteOnOf(entry));
    off = noteOffOf(entry);
  }
}

void Player::stopSequence() {
  playing_ = false;
  following_ = false;
  wrapped_ = false;
  // The receiver stops before the notes are released, so it plays no more
  // of its own pattern over the channel resets.
  clock_.stop();
  // Track slot c's note-offs go out just before channel c's reset. Slots
  // and channels differ (the drum track is slot 1, channel 9), but fifteen
  // slots cover every track.
  for (int c = 0; c < midi::kResetChannels; ++c) {
    releaseTrack(c);
    midi::channelReset(port_, c);
  }
}

void Player::releaseSounding() {
  for (int c = 0; c < midi::kResetChannels; ++c) releaseTrack(c);
}

void Player::releaseSilencedTracks() {
  for (int t = 1; t <= song::kMaxTracks; ++t) {
    if (!plays(t)) releaseTrack(t);
  }
}

void Player::releaseTrack(int slot) {
  for (int column = 1; column <= song::kNoteColumns; ++column) {
    std::optional<midi::ShortMessage>& off = pending_.at(slot, column);
    if (off) port_.send(*off);
    off.reset();
  }
}

}  // namespace qz::playback
