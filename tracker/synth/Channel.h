#pragma once
// One MIDI channel's state as the synthesizer keeps it: controllers, pitch
// wheel and its range (registered parameter 0), pressure, bank and program,
// and whether it plays the drum kits.

#include <cstdint>

namespace qz::synth {

struct Preset;

class Channel {
 public:
  explicit Channel(int number = 0) : number_(number) { resetAll(); }

  // Everything as after a General MIDI or XG system reset.
  void resetAll();
  // Reset All Controllers: wheel, pressure, modulation, expression, pedal and
  // the registered parameter selection; volume, pan and sends stay.
  void resetControllers();

  // Applies a control change; true when it changed a value that sounding
  // notes follow (so their modulators must be evaluated again).
  bool controlChange(int controller, int value);
  void programChange(int program) {
    program_ = program & 0x7F;
    presetChosen_ = false;
  }
  void pitchWheel(int value) { pitchWheel_ = value & 0x3FFF; }
  void channelPressure(int value) { pressure_ = value & 0x7F; }

  int controller(int number) const { return controllers_[number & 0x7F]; }
  int pitchWheel() const { return pitchWheel_; }
  int pressure() const { return pressure_; }
  // The pitch wheel's range in semitones (fractions from the range's cents).
  float bendRange() const { return bendRangeSemitones_ + bendRangeCents_ / 100.0f; }
  bool sustainPedal() const { return controllers_[64] >= 64; }

  bool playsDrums() const;
  // The sound font bank the bank select messages choose (128 for the kits).
  int soundFontBank() const;
  int program() const { return program_; }

  // The preset chosen for the channel, looked up again after bank or program
  // changes (or a new sound font: forgetPreset).
  const Preset* preset() const { return preset_; }
  bool presetChosen() const { return presetChosen_; }
  void choosePreset(const Preset* preset) {
    preset_ = preset;
    presetChosen_ = true;
  }
  void forgetPreset() { presetChosen_ = false; }

 private:
  void dataEntry(bool msb, int value);

  int number_;
  std::uint8_t controllers_[128] = {};
  int pitchWheel_ = 8192;
  int pressure_ = 0;
  int program_ = 0;
  int bendRangeSemitones_ = 2;
  int bendRangeCents_ = 0;
  int bankMsb_ = 0;
  int bankLsb_ = 0;
  // The registered parameter the data entry controllers set (127/127: none);
  // a non-registered selection turns data entry away from them.
  int rpnMsb_ = 127, rpnLsb_ = 127;
  bool nrpnSelected_ = false;
  const Preset* preset_ = nullptr;
  bool presetChosen_ = false;
};

}  // namespace qz::synth
