#pragma once
// Decodes the Vorbis stream of one compressed sample (SF3) onto the end of
// the sample pool.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "synth/SoundFont.h"

namespace qz::synth {

// Appends the stream's first channel to `pool`. Returns an empty text on
// success, else what is wrong; the pool never grows beyond `largestPool`
// points (a short stream can claim to hold hours of sound).
std::string decodeVorbis(const std::uint8_t* stream, std::size_t size, SamplePool& pool,
                         std::size_t largestPool);

}  // namespace qz::synth
