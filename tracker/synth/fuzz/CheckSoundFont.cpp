#include "CheckSoundFont.h"

#include <cmath>
#include <vector>

#include "synth/SoundFontReader.h"
#include "synth/Synthesizer.h"

using namespace qz::synth;

namespace {

std::string checkZones(const SoundFont& font) {
  for (const Preset& preset : font.presets)
    for (const Zone& zone : preset.zones)
      if (zone.target < 0 || static_cast<std::size_t>(zone.target) >= font.instruments.size())
        return "a preset zone names an instrument out of range";
  for (const Instrument& instrument : font.instruments)
    for (const Zone& zone : instrument.zones)
      if (zone.target < 0 || static_cast<std::size_t>(zone.target) >= font.samples.size())
        return "an instrument zone names a sample out of range";
  for (const Sample& s : font.samples) {
    if (s.end > font.pool.size() || s.start > s.end) return "a sample lies outside the pool";
    if (s.start < s.end && !(s.start <= s.loopStart && s.loopStart <= s.loopEnd && s.loopEnd <= s.end))
      return "a sample's loop lies outside it";
  }
  return {};
}

// A few notes of the first presets, with controllers moving, rendered in
// small blocks.
std::string checkPlaying(const void* bytes, std::size_t size) {
  Synthesizer synth(22050.0f, 16);
  if (!synth.loadSoundFont(bytes, size).ok()) return "the synthesizer refused what the reader read";
  const SoundFont& font = *synth.soundFont();
  std::vector<float> out(2 * 300);
  int presets = 0;
  for (const Preset& preset : font.presets) {
    if (++presets > 4) break;
    int channel = preset.bank == 128 ? 9 : 0;
    synth.applyMessage(0xB0 | channel, 0, preset.bank == 128 ? 127 : preset.bank & 0x7F);
    synth.applyMessage(0xC0 | channel, preset.program & 0x7F, 0);
    synth.applyMessage(0xB0 | channel, 91, 100);
    synth.applyMessage(0x90 | channel, 60, 100);
    synth.applyMessage(0x90 | channel, 36 + presets * 7, 127);
    synth.render(out.data(), 300);
    synth.applyMessage(0xE0 | channel, 0, 127);
    synth.applyMessage(0xB0 | channel, 74, 0);
    synth.render(out.data(), 37);
    synth.applyMessage(0x90 | channel, 60, 0);
    synth.render(out.data(), 300);
    for (float x : out)
      if (!std::isfinite(x) || std::fabs(x) > 64.0f) return "the output is not a sound";
  }
  return {};
}

}  // namespace

std::string checkSoundFont(const void* bytes, std::size_t size, bool& read) {
  MemorySource source(bytes, size);
  SoundFont font;
  LoadResult result = readSoundFont(source, font);
  read = result.ok();
  if (!read) return result.problem().empty() ? "refused without a reason" : std::string();
  std::string broken = checkZones(font);
  if (!broken.empty()) return broken;
  return checkPlaying(bytes, size);
}
