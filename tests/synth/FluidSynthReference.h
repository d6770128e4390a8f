#pragma once
// The reference renders of the side-by-side tests: Debian's fluidsynth
// rendering a MIDI file with a sound font, read back as sound, and the
// measurements that compare a note of it with ours (onset, pitch, level).
// fluidsynth's own note latency is measured in the same run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Signal.h"
#include "SoundFontWriter.h"

namespace qz::synth::test {

inline const char* const kSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
// 441 ticks a quarter note at 640 ms a quarter: a tick is 64 frames, the
// block fluidsynth starts notes on, and every quarter note is also a whole
// millisecond, the unit its player schedules in: notes on quarter notes
// start on the same frame in both renders (fluidsynth's one block later).
constexpr int kTicksPerQuarter = 441;
constexpr int kFramesPerTick = 64;

struct Message {
  int tick;
  std::vector<std::uint8_t> bytes;
};

inline void writeMidiFile(const std::vector<Message>& messages, int endTick, const std::string& path) {
  std::vector<std::uint8_t> track;
  auto number = [&](std::uint32_t value) {
    std::uint8_t bytes[5];
    int n = 0;
    bytes[n++] = value & 0x7F;
    while (value >>= 7) bytes[n++] = static_cast<std::uint8_t>(0x80 | (value & 0x7F));
    while (n) track.push_back(bytes[--n]);
  };
  number(0);
  track.insert(track.end(), {0xFF, 0x51, 0x03, 0x09, 0xC4, 0x00});  // 640000 microseconds a quarter
  int last = 0;
  for (const Message& m : messages) {
    number(static_cast<std::uint32_t>(m.tick - last));
    last = m.tick;
    track.insert(track.end(), m.bytes.begin(), m.bytes.end());
  }
  number(static_cast<std::uint32_t>(endTick - last));
  track.insert(track.end(), {0xFF, 0x2F, 0x00});
  std::vector<std::uint8_t> file = {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, kTicksPerQuarter >> 8, kTicksPerQuarter & 0xFF,
      'M', 'T', 'r', 'k'};
  std::uint32_t size = static_cast<std::uint32_t>(track.size());
  for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<std::uint8_t>(size >> shift));
  file.insert(file.end(), track.begin(), track.end());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// The left side of a 16-bit stereo WAV file (empty when it is not one).
inline Side readWavLeft(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Side side;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    std::uint32_t size =
        bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | std::uint32_t(bytes[at + 7]) << 24;
    if (std::equal(bytes.begin() + at, bytes.begin() + at + 4, "data")) {
      for (std::size_t i = at + 8; i + 4 <= at + 8 + size && i + 4 <= bytes.size(); i += 4)
        side.points.push_back(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8) / 32768.0f);
      break;
    }
    at += 8 + size + (size & 1);
  }
  return side;
}

// The pitch of a steady window, from the autocorrelation's highest peak
// near `periods` periods of the note's nominal frequency (placed between
// points by a parabola), so the estimate averages over several periods.
inline double pitchHertz(const Side& side, double from, double to, double nominal) {
  std::size_t a = static_cast<std::size_t>(from * kRate), b = static_cast<std::size_t>(to * kRate);
  double period = kRate / nominal;
  int periods = std::max(1, static_cast<int>(1200 / period));
  int low = static_cast<int>(periods * period * 0.97), high = static_cast<int>(periods * period * 1.03) + 1;
  std::vector<double> correlation;
  for (int lag = low; lag <= high; ++lag) {
    double sum = 0;
    for (std::size_t i = a; i + static_cast<std::size_t>(lag) < b; ++i)
      sum += double(side.points[i]) * side.points[i + lag];
    correlation.push_back(sum);
  }
  std::size_t best = 1;
  for (std::size_t i = 1; i + 1 < correlation.size(); ++i)
    if (correlation[i] > correlation[best]) best = i;
  double y0 = correlation[best - 1], y1 = correlation[best], y2 = correlation[best + 1];
  double shift = 0.5 * (y0 - y2) / (y0 - 2 * y1 + y2);
  return kRate * periods / (low + double(best) + shift);
}

inline double peak(const Side& side, double from, double to) {
  float most = 0;
  for (std::size_t i = static_cast<std::size_t>(from * kRate); i < static_cast<std::size_t>(to * kRate); ++i)
    most = std::max(most, std::fabs(side.points[i]));
  return most;
}

// The sound's envelope: the RMS of the 1 ms before each point, so an
// onset is not moved by where in its period the waveform happens to be.
inline Side envelope(const Side& side, double from, double to) {
  std::size_t a = static_cast<std::size_t>(from * kRate), b = static_cast<std::size_t>(to * kRate);
  const std::size_t window = 44;
  Side out;
  out.points.assign(side.points.size(), 0.0f);
  double sum = 0;
  for (std::size_t i = a; i < b && i < side.points.size(); ++i) {
    sum += double(side.points[i]) * side.points[i];
    if (i >= a + window) sum -= double(side.points[i - window]) * side.points[i - window];
    out.points[i] = static_cast<float>(std::sqrt(std::max(0.0, sum) / window));
  }
  return out;
}

// Where the notes starting at `start` in both renders first reach one
// level of their envelopes: a tenth of the louder envelope's peak, or what
// still sounded of earlier notes in either, whichever is louder.
inline std::pair<double, double> noteOnsets(const Side& a, const Side& b, double start, double end) {
  Side envelopes[2] = {envelope(a, start - 0.02, end), envelope(b, start - 0.02, end)};
  double threshold = 0;
  for (const Side& e : envelopes)
    threshold = std::max({threshold, 0.1 * peak(e, start, end), peak(e, start - 0.01, start - 0.001)});
  float level = static_cast<float>(threshold);
  return {onset(envelopes[0], start - 0.001, level), onset(envelopes[1], start - 0.001, level)};
}

inline std::string fluidsynthRender(const std::string& soundFont, const std::string& mid,
                                    const std::string& wav) {
  return "fluidsynth -ni -q -R 0 -C 0 -F " + wav + " -r 44100 -T wav -O s16 " + soundFont + " " + mid +
         " >/dev/null 2>&1";
}

// The first frame of the block in which fluidsynth's player sends the
// events of `tick` of a file with ticks of `tickSeconds`, its render
// starting at frame 0: the player counts whole milliseconds of the frames
// rendered so far before each block of 64, and reaches a tick half a tick
// early (measured: with 4 ticks a quarter at 120 BPM, a note on tick 5 is
// heard at 566 ms, not 625; with 480 a quarter, at 629 ms).
inline double fluidsynthBlockOf(int tick, double tickSeconds) {
  const double milliseconds = std::ceil((tick - 0.5) * tickSeconds * 1000 - 1e-9);
  return std::ceil(milliseconds * kRate / 1000 / 64 - 1e-9) * 64;
}

// fluidsynth renders in blocks of 64 frames and starts a note at the block
// after the one it is due in. Measured here, in the same run, as how much
// later than ours its onset of a sine that starts at once comes.
inline double fluidsynthLatency(const std::string& folder) {
  TestFont font;
  font.samples.push_back(sineSample(100, 100, 69, 0.9));
  font.instruments.push_back({"sine", {{{{54, 1}}, {}, 0}}});
  font.presets.push_back({"sine", 0, 0, {{{}, {}, 0}}});
  std::vector<std::uint8_t> bytes = writeSoundFont(font);
  std::string sf2 = folder + "synth_latency.sf2", mid = folder + "synth_latency.mid",
              wav = folder + "synth_latency.wav";
  std::ofstream(sf2, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  writeMidiFile({{0, {0xB0, 91, 0}}, {0, {0xB0, 93, 0}}, {441, {0x90, 69, 127}}, {541, {0x90, 69, 0}}}, 641,
                mid);
  if (std::system(fluidsynthRender(sf2, mid, wav).c_str()) != 0) return -1;
  Side probe = readWavLeft(wav);
  if (probe.points.size() < 541 * kFramesPerTick) return -1;
  Synthesizer synth(kRate);
  if (!synth.loadSoundFont(bytes.data(), bytes.size()).ok()) return -1;
  synth.applyMessage(0xB0, 91, 0);
  synth.applyMessage(0xB0, 93, 0);
  std::vector<float> silence(441 * kFramesPerTick * 2), note(100 * kFramesPerTick * 2);
  synth.render(silence.data(), silence.size() / 2);
  synth.applyMessage(0x90, 69, 127);
  synth.render(note.data(), note.size() / 2);
  Side ours;
  ours.points.assign(441 * kFramesPerTick, 0.0f);
  for (std::size_t i = 0; i < note.size(); i += 2) ours.points.push_back(note[i]);
  double start = 441 * kFramesPerTick / double(kRate);
  auto [ourOnset, theirOnset] = noteOnsets(ours, probe, start, start + 0.1);
  return theirOnset - ourOnset;
}

}  // namespace qz::synth::test
