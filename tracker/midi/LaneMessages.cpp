#include "midi/LaneMessages.h"

#include <array>

namespace qz::midi {

namespace {
constexpr int kFirstLane = 2;
constexpr int kPitchLane = 11;
// The controllers of lanes 2 to 10, in lane order.
constexpr std::array<int, kPitchLane - kFirstLane> kLaneControllers = {
    controller::kVolume,        controller::kPan,        controller::kModulation,
    controller::kBrightness,    controller::kReverbSend, controller::kChorusSend,
    controller::kVariationSend, controller::kAttackTime, controller::kReleaseTime,
};
}  // namespace

ShortMessage laneMessage(int lane, int value, int channel) {
  if (lane == kPitchLane) return pitchBend(channel, value << 7);
  if (lane < kFirstLane || lane > kPitchLane) return {};
  return controlChange(channel, kLaneControllers[static_cast<std::size_t>(lane - kFirstLane)], value);
}

}  // namespace qz::midi
