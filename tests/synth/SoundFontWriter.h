#pragma once
// Writes small SoundFont 2 files for the tests: samples, instruments and
// presets given as plain values, laid out as the standard says (each sample
// followed by 46 zero points, every list closed by its terminal record).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace qz::synth::test {

struct TestSample {
  std::vector<std::int16_t> points;
  std::uint32_t rate = 44100;
  std::uint8_t rootKey = 60;
  std::int8_t correction = 0;
  std::uint32_t loopStart = 0, loopEnd = 0;  // from the first point; equal: no loop
  // When not empty, the sample's points as an Ogg Vorbis stream (SF3): a font
  // of such samples only.
  std::vector<std::uint8_t> vorbis;
};

struct TestModulator {
  std::uint16_t source, destination;
  std::int16_t amount;
  std::uint16_t amountSource, transform;
};

// A zone: its generators in order, and what it plays (-1: a global zone).
struct TestZone {
  std::vector<std::pair<std::uint16_t, std::int16_t>> generators;
  std::vector<TestModulator> modulators;
  int target = -1;
};

struct TestInstrument {
  std::string name;
  std::vector<TestZone> zones;
};

struct TestPreset {
  std::string name;
  int bank = 0, program = 0;
  std::vector<TestZone> zones;
};

struct TestFont {
  std::vector<TestSample> samples;
  std::vector<TestInstrument> instruments;
  std::vector<TestPreset> presets;
};

// A key or velocity range as a generator amount.
inline std::int16_t range(int low, int high) { return static_cast<std::int16_t>(low | high << 8); }

// `periods` whole periods of a sine of `period` points, looped over all of them.
inline TestSample sineSample(int period, int periods, std::uint8_t rootKey, double amplitude = 0.5) {
  TestSample s;
  s.rootKey = rootKey;
  for (int i = 0; i < period * periods; ++i)
    s.points.push_back(static_cast<std::int16_t>(
        std::lround(32767.0 * amplitude * std::sin(6.283185307179586 * i / period))));
  s.loopStart = 0;
  s.loopEnd = static_cast<std::uint32_t>(s.points.size());
  return s;
}

namespace detail {
inline void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
inline void putId(std::vector<std::uint8_t>& b, const char* id) { b.insert(b.end(), id, id + 4); }
inline void putName(std::vector<std::uint8_t>& b, const std::string& name) {
  for (std::size_t i = 0; i < 20; ++i) b.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
}
inline std::vector<std::uint8_t> chunk(const char* id, const std::vector<std::uint8_t>& body) {
  std::vector<std::uint8_t> out;
  putId(out, id);
  put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() & 1) out.push_back(0);
  return out;
}
inline std::vector<std::uint8_t> list(const char* type, const std::vector<std::uint8_t>& body) {
  std::vector<std::uint8_t> inner;
  putId(inner, type);
  inner.insert(inner.end(), body.begin(), body.end());
  return chunk("LIST", inner);
}
// The bag, generator and modulator records of a list of zones.
inline void putZones(const std::vector<TestZone>& zones, std::uint16_t targetGenerator,
                     std::vector<std::uint8_t>& bags, std::vector<std::uint8_t>& gens,
                     std::vector<std::uint8_t>& mods) {
  for (const TestZone& zone : zones) {
    put16(bags, static_cast<std::uint32_t>(gens.size() / 4));
    put16(bags, static_cast<std::uint32_t>(mods.size() / 10));
    for (const auto& g : zone.generators) {
      put16(gens, g.first);
      put16(gens, static_cast<std::uint16_t>(g.second));
    }
    if (zone.target >= 0) {
      put16(gens, targetGenerator);
      put16(gens, static_cast<std::uint32_t>(zone.target));
    }
    for (const TestModulator& m : zone.modulators) {
      put16(mods, m.source);
      put16(mods, m.destination);
      put16(mods, static_cast<std::uint16_t>(m.amount));
      put16(mods, m.amountSource);
      put16(mods, m.transform);
    }
  }
}
}  // namespace detail

inline std::vector<std::uint8_t> writeSoundFont(const TestFont& font) {
  using namespace detail;
  std::vector<std::uint8_t> info;
  std::vector<std::uint8_t> version;
  bool compressed = false;
  for (const TestSample& sample : font.samples) compressed |= !sample.vorbis.empty();
  put16(version, compressed ? 3 : 2);
  put16(version, 1);
  info = chunk("ifil", version);
  std::vector<std::uint8_t> name = {'t', 'e', 's', 't', 0, 0};
  auto inam = chunk("INAM", name);
  info.insert(info.end(), inam.begin(), inam.end());

  std::vector<std::uint8_t> points, shdr;
  for (std::size_t i = 0; i < font.samples.size(); ++i) {
    const TestSample& s = font.samples[i];
    putName(shdr, "sample" + std::to_string(i));
    if (s.vorbis.empty()) {
      std::uint32_t start = static_cast<std::uint32_t>(points.size() / 2);
      for (std::int16_t p : s.points) put16(points, static_cast<std::uint16_t>(p));
      for (int z = 0; z < 46; ++z) put16(points, 0);
      put32(shdr, start);
      put32(shdr, start + static_cast<std::uint32_t>(s.points.size()));
      put32(shdr, start + s.loopStart);
      put32(shdr, start + s.loopEnd);
    } else {
      // Byte offsets of the stream; the loop counts from the sample's start.
      std::uint32_t start = static_cast<std::uint32_t>(points.size());
      points.insert(points.end(), s.vorbis.begin(), s.vorbis.end());
      put32(shdr, start);
      put32(shdr, start + static_cast<std::uint32_t>(s.vorbis.size()));
      put32(shdr, s.loopStart);
      put32(shdr, s.loopEnd);
    }
    put32(shdr, s.rate);
    shdr.push_back(s.rootKey);
    shdr.push_back(static_cast<std::uint8_t>(s.correction));
    put16(shdr, 0);
    put16(shdr, s.vorbis.empty() ? 1 : 0x11);  // mono, compressed or not
  }
  putName(shdr, "EOS");
  shdr.insert(shdr.end(), 26, 0);

  std::vector<std::uint8_t> phdr, pbag, pmod, pgen, inst, ibag, imod, igen;
  for (const TestInstrument& instrument : font.instruments) {
    putName(inst, instrument.name);
    put16(inst, static_cast<std::uint32_t>(ibag.size() / 4));
    putZones(instrument.zones, 53, ibag, igen, imod);
  }
  putName(inst, "EOI");
  put16(inst, static_cast<std::uint32_t>(ibag.size() / 4));
  for (const TestPreset& preset : font.presets) {
    putName(phdr, preset.name);
    put16(phdr, static_cast<std::uint32_t>(preset.program));
    put16(phdr, static_cast<std::uint32_t>(preset.bank));
    put16(phdr, static_cast<std::uint32_t>(pbag.size() / 4));
    phdr.insert(phdr.end(), 12, 0);
    putZones(preset.zones, 41, pbag, pgen, pmod);
  }
  putName(phdr, "EOP");
  put16(phdr, 0);
  put16(phdr, 0);
  put16(phdr, static_cast<std::uint32_t>(pbag.size() / 4));
  phdr.insert(phdr.end(), 12, 0);
  // The terminal bag, generator and modulator records.
  for (auto* bags : {&pbag, &ibag}) {
    put16(*bags, static_cast<std::uint32_t>((bags == &pbag ? pgen : igen).size() / 4));
    put16(*bags, static_cast<std::uint32_t>((bags == &pbag ? pmod : imod).size() / 10));
  }
  pgen.insert(pgen.end(), 4, 0);
  igen.insert(igen.end(), 4, 0);
  pmod.insert(pmod.end(), 10, 0);
  imod.insert(imod.end(), 10, 0);

  std::vector<std::uint8_t> pdta;
  for (auto& part : {chunk("phdr", phdr), chunk("pbag", pbag), chunk("pmod", pmod), chunk("pgen", pgen),
                     chunk("inst", inst), chunk("ibag", ibag), chunk("imod", imod), chunk("igen", igen),
                     chunk("shdr", shdr)})
    pdta.insert(pdta.end(), part.begin(), part.end());

  std::vector<std::uint8_t> body;
  putId(body, "sfbk");
  for (auto& part : {list("INFO", info), list("sdta", chunk("smpl", points)), list("pdta", pdta)})
    body.insert(body.end(), part.begin(), part.end());
  return chunk("RIFF", body);
}

// The offset of the data of the first chunk named `id` (0 when there is none).
inline std::size_t chunkData(const std::vector<std::uint8_t>& bytes, const char* id) {
  for (std::size_t i = 0; i + 8 <= bytes.size(); ++i)
    if (std::memcmp(bytes.data() + i, id, 4) == 0) return i + 8;
  return 0;
}

inline void set32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
inline void set16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace qz::synth::test
