#include "synth/Channel.h"
#include "common/GeneralMidi.h"

namespace qz::synth {

namespace {
constexpr int kXgDrumBankMsb = 127;
constexpr int kXgSfxKitBankMsb = 126;
constexpr int kDrumBank = 128;
}  // namespace

void Channel::resetAll() {
  for (auto& value : controllers_) value = 0;
  controllers_[7] = 100;   // volume
  controllers_[10] = 64;   // pan
  controllers_[11] = 127;  // expression
  controllers_[71] = controllers_[72] = controllers_[73] = controllers_[74] =
      64;                 // sound controllers at rest
  controllers_[91] = 40;  // reverb send
  program_ = 0;
  bankMsb_ = number_ == gm::kDrumChannel ? kXgDrumBankMsb : 0;
  bankLsb_ = 0;
  bendRangeSemitones_ = 2;
  bendRangeCents_ = 0;
  presetChosen_ = false;
  resetControllers();
}

void Channel::resetControllers() {
  pitchWheel_ = 8192;
  pressure_ = 0;
  controllers_[1] = 0;
  controllers_[11] = 127;
  controllers_[64] = 0;
  rpnMsb_ = rpnLsb_ = 127;
  nrpnSelected_ = false;
}

bool Channel::playsDrums() const {
  if (bankMsb_ == kXgDrumBankMsb || bankMsb_ == kXgSfxKitBankMsb) return true;
  // Channel 10 plays drums unless a melodic bank is chosen by its number
  // (a bank select of 0 there, as General MIDI files send, keeps the kit).
  return number_ == gm::kDrumChannel && bankMsb_ == 0;
}

int Channel::soundFontBank() const {
  if (playsDrums()) return kDrumBank;
  // XG chooses variations by the bank's low byte, others by its high byte.
  return bankMsb_ != 0 ? bankMsb_ : bankLsb_;
}

void Channel::dataEntry(bool msb, int value) {
  if (nrpnSelected_ || rpnMsb_ != 0 || rpnLsb_ != 0) return;  // only the pitch wheel range is heard
  if (msb)
    bendRangeSemitones_ = value;
  else
    bendRangeCents_ = value < 100 ? value : 99;
}

bool Channel::controlChange(int controller, int value) {
  controller &= 0x7F;
  value &= 0x7F;
  switch (controller) {
    case 0:
      bankMsb_ = value;
      presetChosen_ = false;
      return false;
    case 32:
      bankLsb_ = value;
      presetChosen_ = false;
      return false;
    case 6:
      dataEntry(true, value);
      return true;
    case 38:
      dataEntry(false, value);
      return true;
    case 98:
    case 99:
      nrpnSelected_ = true;
      return false;
    case 100:
      rpnLsb_ = value;
      nrpnSelected_ = false;
      return false;
    case 101:
      rpnMsb_ = value;
      nrpnSelected_ = false;
      return false;
    case 121:
      resetControllers();
      return true;
    default:
      if (controller >= 120) return false;  // channel mode messages: the synthesizer handles them
      bool changed = controllers_[controller] != value;
      controllers_[controller] = static_cast<std::uint8_t>(value);
      return changed;
  }
}

}  // namespace qz::synth
