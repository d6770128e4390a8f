// Prints the synthesizer's figures; never fails. Usage:
//   synth_bench [SOUNDFONT] [LINES]
// Loads the sound font (FluidR3 GM by default) timing it and reading the
// peak memory it took, then renders a song of 10 channels (nine instruments
// and the drums), eight note columns each, one line every 100 ms, to 16-bit
// stereo at 44.1 kHz, and times it beside `fluidsynth -F` rendering the
// same song written as a MIDI file, when fluidsynth is installed.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "synth/Synthesizer.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Kilobytes of the process's peak resident memory.
long peakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, 6, "VmHWM:") == 0) return std::atol(line.c_str() + 6);
  return -1;
}

struct Event {
  std::uint32_t frame;
  std::uint8_t status, data1, data2;
};

constexpr int kRate = 44100;
constexpr int kFramesPerLine = kRate / 10;

// Programs of the nine instrument channels; channel 10 plays the drums.
constexpr int kPrograms[9] = {0, 33, 48, 24, 61, 73, 4, 19, 80};

std::vector<Event> songEvents(int lines) {
  std::vector<Event> events;
  for (int c = 0; c < 10; ++c) {
    int channel = c == 9 ? 9 : c;
    events.push_back({0, static_cast<std::uint8_t>(0xB0 | channel), 7, 100});
    events.push_back({0, static_cast<std::uint8_t>(0xB0 | channel), 91, 40});
    events.push_back({0, static_cast<std::uint8_t>(0xB0 | channel), 93, 10});
    if (c < 9)
      events.push_back(
          {0, static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(kPrograms[c]), 0});
  }
  // Every other line each channel strikes a note in the next of its eight
  // columns, which ends when that column strikes again (16 lines later).
  for (int line = 0; line < lines; line += 2) {
    std::uint32_t frame = static_cast<std::uint32_t>(line) * kFramesPerLine;
    for (int c = 0; c < 10; ++c) {
      int channel = c == 9 ? 9 : c;
      int column = (line / 2) % 8;
      int key = c == 9 ? 35 + (line / 2 + column * 3) % 47 : 36 + c * 3 + (line * 7 + column * 5) % 36;
      int previous = line >= 16 ? (c == 9 ? 35 + ((line - 16) / 2 + column * 3) % 47
                                          : 36 + c * 3 + ((line - 16) * 7 + column * 5) % 36)
                                : -1;
      if (previous >= 0)
        events.push_back(
            {frame, static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(previous), 0});
      events.push_back({frame, static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key),
                        static_cast<std::uint8_t>(70 + (line * 13 + c * 7) % 57)});
    }
    if (line % 32 == 0)
      for (int c = 0; c < 9; ++c)
        events.push_back(
            {frame, static_cast<std::uint8_t>(0xE0 | c), 0, static_cast<std::uint8_t>(64 + (line / 32) % 8)});
  }
  std::uint32_t end = static_cast<std::uint32_t>(lines) * kFramesPerLine;
  for (int c = 0; c < 10; ++c)
    events.push_back({end, static_cast<std::uint8_t>(0xB0 | (c == 9 ? 9 : c)), 123, 0});
  return events;
}

// The events as a format-0 MIDI file whose ticks are output frames: a tempo
// of 441 ticks per quarter note at 1 second per quarter... 100 frames a tick.
void writeMidiFile(const std::vector<Event>& events, const std::string& path) {
  std::vector<std::uint8_t> track;
  auto number = [&](std::uint32_t value) {
    std::uint8_t bytes[5];
    int n = 0;
    bytes[n++] = value & 0x7F;
    while (value >>= 7) bytes[n++] = static_cast<std::uint8_t>(0x80 | (value & 0x7F));
    while (n) track.push_back(bytes[--n]);
  };
  // 441 ticks per quarter, 1,000,000 microseconds per quarter: 100 frames a tick.
  number(0);
  track.insert(track.end(), {0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40});
  std::uint32_t last = 0;
  for (const Event& e : events) {
    std::uint32_t tick = e.frame / 100;
    number(tick - last);
    last = tick;
    track.push_back(e.status);
    track.push_back(e.data1);
    if ((e.status & 0xF0) != 0xC0) track.push_back(e.data2);
  }
  number(kRate * 3 / 100);  // three seconds for the tails
  track.insert(track.end(), {0xFF, 0x2F, 0x00});
  std::ofstream out(path, std::ios::binary);
  const std::uint8_t header[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xB9};
  out.write(reinterpret_cast<const char*>(header), sizeof header);
  std::uint32_t size = static_cast<std::uint32_t>(track.size());
  const std::uint8_t chunk[] = {'M',
                                'T',
                                'r',
                                'k',
                                static_cast<std::uint8_t>(size >> 24),
                                static_cast<std::uint8_t>(size >> 16),
                                static_cast<std::uint8_t>(size >> 8),
                                static_cast<std::uint8_t>(size)};
  out.write(reinterpret_cast<const char*>(chunk), sizeof chunk);
  out.write(reinterpret_cast<const char*>(track.data()), static_cast<std::streamsize>(track.size()));
}

}  // namespace

int main(int argc, char** argv) {
  std::string soundFont = argc > 1 ? argv[1] : "/usr/share/sounds/sf2/FluidR3_GM.sf2";
  int lines = argc > 2 ? std::atoi(argv[2]) : 2000;

  long baseline = peakKilobytes();
  std::ifstream probe(soundFont, std::ios::binary | std::ios::ate);
  double fileMb = probe ? static_cast<double>(probe.tellg()) / (1024.0 * 1024.0) : 0.0;
  qz::synth::Synthesizer synth(kRate, 256);  // the polyphony fluidsynth has by default
  Clock::time_point start = Clock::now();
  qz::synth::LoadResult loaded = synth.loadSoundFont(soundFont);
  double loadSeconds = secondsSince(start);
  if (!loaded) {
    std::printf("%s: %s\n", soundFont.c_str(), loaded.problem().c_str());
    return 0;
  }
  long peak = peakKilobytes();
  std::printf("load %s (%.1f MB): %.3f s, peak memory %.1f MB over the start (%.2f x the file)\n",
              soundFont.c_str(), fileMb, loadSeconds, (peak - baseline) / 1024.0,
              (peak - baseline) / 1024.0 / fileMb);

  std::vector<Event> events = songEvents(lines);
  std::uint32_t totalFrames = static_cast<std::uint32_t>(lines) * kFramesPerLine + 3 * kRate;
  std::vector<std::int16_t> out(static_cast<std::size_t>(totalFrames) * 2);
  start = Clock::now();
  std::uint32_t at = 0;
  std::size_t next = 0;
  int mostVoices = 0;
  while (at < totalFrames) {
    while (next < events.size() && events[next].frame <= at) {
      synth.applyMessage(events[next].status, events[next].data1, events[next].data2);
      ++next;
    }
    std::uint32_t until = next < events.size() ? std::min(events[next].frame, totalFrames) : totalFrames;
    synth.render(out.data() + 2 * static_cast<std::size_t>(at), until - at);
    mostVoices = std::max(mostVoices, synth.activeVoices());
    at = until;
  }
  double ours = secondsSince(start);
  double audio = static_cast<double>(totalFrames) / kRate;
  std::printf(
      "render %d lines, 10 channels (%.0f s of sound, at most %d voices at a split): %.2f s, %.0f x real "
      "time\n",
      lines, audio, mostVoices, ours, audio / ours);

  std::string mid = "/tmp/synth_bench_song.mid", wav = "/tmp/synth_bench_song.wav";
  writeMidiFile(events, mid);
  if (std::system("command -v fluidsynth >/dev/null 2>&1") != 0) {
    std::printf("fluidsynth: not installed, no comparison\n");
    return 0;
  }
  std::string command =
      "fluidsynth -ni -q -F " + wav + " -r 44100 -T wav -O s16 " + soundFont + " " + mid + " >/dev/null 2>&1";
  start = Clock::now();
  int status = std::system(command.c_str());
  double theirs = secondsSince(start);
  std::printf("fluidsynth -F on the same song as a MIDI file: %.2f s (exit %d), load included\n", theirs,
              status);
  std::printf("ratio (fluidsynth time / ours, load included in both): %.2f\n", theirs / (ours + loadSeconds));
  return 0;
}
