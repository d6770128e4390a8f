#include "playback/SynthesizerFollower.h"

#include "midi/ShortMessage.h"
#include "midi/XgEffects.h"
#include "playback/XgEffectSlot.h"

namespace qz::playback {

namespace {
constexpr int kDrumBank = 127;  // bank select MSB of the XG drum kits
}  // namespace

void sendTrackSounds(const song::SongModel& song, midi::OutputPort& port) {
  for (int t = 1; t <= song.trackCount(); ++t) {
    const song::TrackRecord& track = song.trackRecord(t);
    int ch = track.channel;
    // Track 1 is the drum track: its kits live in bank 127.
    port.send(midi::controlChange(ch, midi::controller::kBankSelectMsb, t == 1 ? kDrumBank : 0));
    port.send(midi::controlChange(ch, midi::controller::kBankSelectLsb, track.bankLsb));
    port.send(midi::programChange(ch, song.lanes().value(t, song::kInstrument, 1)));
    port.send(midi::noteRelease(ch, kReleasedKey));
  }
}

void sendXgType(const song::SongModel& song, song::XgEffectSlot slot, midi::OutputPort& port) {
  port.sendLongMessage(midi::xgTypeMessage(xgEffectOf(slot), song.xgType(slot)));
}

SynthesizerFollower::SynthesizerFollower(song::SongModel& song, midi::OutputPort& port)
    : song_(song), port_(port), knownTrackCount_(song.trackCount()) {
  song_.addListener(*this);
}

SynthesizerFollower::~SynthesizerFollower() { song_.removeListener(*this); }

void SynthesizerFollower::songChanged(const song::SongChange& change) {
  using What = song::SongChange::What;
  using Setting = song::SongChange::Setting;
  switch (change.what) {
    case What::Replaced:
      for (auto slot :
           {song::XgEffectSlot::Reverb, song::XgEffectSlot::Chorus, song::XgEffectSlot::Variation})
        sendXgType(song_, slot, port_);
      sendTrackSounds(song_, port_);
      break;
    case What::Tracks:
      if (song_.trackCount() > knownTrackCount_) sendTrackSounds(song_, port_);
      break;
    case What::TrackSound:
      sendTrackSounds(song_, port_);
      break;
    case What::Setting:
      if (change.setting == Setting::ReverbType) sendXgType(song_, song::XgEffectSlot::Reverb, port_);
      if (change.setting == Setting::ChorusType) sendXgType(song_, song::XgEffectSlot::Chorus, port_);
      if (change.setting == Setting::VariationType) sendXgType(song_, song::XgEffectSlot::Variation, port_);
      break;
    default:
      break;
  }
  knownTrackCount_ = song_.trackCount();
}

}  // namespace qz::playback
