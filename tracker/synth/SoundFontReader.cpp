#include "synth/SoundFontReader.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "synth/VorbisSamples.h"

namespace qz::synth {
namespace {

constexpr std::uint32_t fourCc(const char* text) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[0])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[3])) << 24;
}

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::int16_t i16(const std::uint8_t* p) { return static_cast<std::int16_t>(u16(p)); }
std::uint32_t u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::string idText(std::uint32_t id) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    char c = static_cast<char>((id >> (8 * i)) & 0xFF);
    text += c >= 32 && c < 127 ? c : '?';
  }
  return "\"" + text + "\"";
}

// A fixed-width name field: up to its first zero byte, printable characters only.
std::string nameField(const std::uint8_t* p, std::size_t width) {
  std::string name;
  for (std::size_t i = 0; i < width && p[i]; ++i)
    name += p[i] >= 32 && p[i] < 127 ? static_cast<char>(p[i]) : '?';
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

struct ChunkSpan {
  std::uint64_t offset = 0;  // of the chunk's data
  std::uint32_t size = 0;
  bool found = false;
};

// A problem found while reading; thrown only inside this file and turned
// into the load's result at its end.
struct Refusal {
  std::string problem;
};

[[noreturn]] void refuse(std::string problem) { throw Refusal{std::move(problem)}; }

// Calls `visit(id, span)` for each chunk between `begin` and `end`.
template <class Visit>
void walkChunks(ByteSource& source, std::uint64_t begin, std::uint64_t end, const char* where, Visit visit) {
  std::uint64_t at = begin;
  while (at + 8 <= end) {
    std::uint8_t head[8];
    if (!source.read(at, head, 8)) refuse("The file is cut short.");
    std::uint32_t id = u32(head);
    std::uint32_t size = u32(head + 4);
    if (at + 8 + size > end)
      refuse("The " + idText(id) + " chunk in " + where + " is longer (" + std::to_string(size) +
             " bytes) than what is left of its list: the file is cut short or damaged.");
    visit(id, ChunkSpan{at + 8, size, true});
    at += 8 + std::uint64_t{size} + (size & 1u);
  }
}

// The records of one chunk of the preset data.
struct Records {
  const std::uint8_t* bytes = nullptr;
  std::size_t count = 0;
  std::size_t size = 0;  // of one record
  const char* name = "";

  const std::uint8_t* at(std::size_t index) const { return bytes + index * size; }
};

Records records(const std::vector<std::uint8_t>& pdta, const ChunkSpan& span, std::uint64_t pdtaOffset,
                const char* name, std::size_t recordSize, std::size_t leastCount) {
  if (!span.found) refuse(std::string("The preset data has no \"") + name + "\" chunk.");
  if (span.size % recordSize != 0)
    refuse(std::string("The \"") + name + "\" chunk's size (" + std::to_string(span.size) +
           " bytes) is not a whole number of " + std::to_string(recordSize) + "-byte records.");
  Records r;
  r.count = span.size / recordSize;
  r.size = recordSize;
  r.name = name;
  r.bytes = pdta.data() + (span.offset - pdtaOffset);
  if (r.count < leastCount) refuse(std::string("The \"") + name + "\" chunk lacks its closing record.");
  // Every index into these records is 16 bits wide; more could never be used.
  if (r.count > 65536)
    refuse(std::string("The \"") + name + "\" chunk holds " + std::to_string(r.count) +
           " records, more than a sound font can refer to.");
  return r;
}

struct Hydra {
  Records phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
};

// Reads the zones of bags [first, last) of a preset or instrument.
// `targetGenerator` ends a zone (instrument or sampleID); `targetCount` is how
// many things it may name.
void readZones(const Hydra& h, bool presetLevel, std::size_t first, std::size_t last,
               const std::string& owner, Zone& global, std::vector<Zone>& zones) {
  const Records& bags = presetLevel ? h.pbag : h.ibag;
  const Records& gens = presetLevel ? h.pgen : h.igen;
  const Records& mods = presetLevel ? h.pmod : h.imod;
  const int targetGenerator = presetLevel ? gen::kInstrument : gen::kSampleId;
  const std::size_t targetCount = presetLevel ? h.inst.count - 1 : h.shdr.count - 1;
  const char* targetKind = presetLevel ? "instrument" : "sample";

  for (std::size_t b = first; b < last; ++b) {
    std::size_t genBegin = u16(bags.at(b)), genEnd = u16(bags.at(b + 1));
    std::size_t modBegin = u16(bags.at(b) + 2), modEnd = u16(bags.at(b + 1) + 2);
    if (genEnd < genBegin || modEnd < modBegin)
      refuse(owner + ": its zones' generator or modulator indices run backwards.");
    if (genEnd > gens.count || modEnd > mods.count)
      refuse(owner + ": a zone's generator or modulator index lies beyond the list it refers to.");

    Zone zone;
    for (std::size_t g = genBegin; g < genEnd; ++g) {
      const std::uint8_t* record = gens.at(g);
      int oper = u16(record);
      if (oper >= gen::kEndOper) continue;  // unknown generators are ignored
      if (oper == gen::kKeyRange || oper == gen::kVelRange) {
        std::uint8_t low = std::min<std::uint8_t>(record[2], 127),
                     high = std::min<std::uint8_t>(record[3], 127);
        (oper == gen::kKeyRange ? zone.keyLow : zone.velocityLow) = low;
        (oper == gen::kKeyRange ? zone.keyHigh : zone.velocityHigh) = high;
        zone.set(oper, static_cast<std::int16_t>(low | high << 8));
        continue;
      }
      if (oper == targetGenerator) {
        std::size_t target = u16(record + 2);
        if (target >= targetCount)
          refuse(owner + ": a zone names " + targetKind + " " + std::to_string(target) +
                 ", but there are only " + std::to_string(targetCount) + ".");
        zone.target = static_cast<int>(target);
        break;  // generators after the target are ignored
      }
      zone.set(oper, i16(record + 2));
    }
    for (std::size_t m = modBegin; m < modEnd; ++m) {
      const std::uint8_t* record = mods.at(m);
      ModulatorRecord mod{u16(record), u16(record + 2), i16(record + 4), u16(record + 6), u16(record + 8)};
      // A later modulator that is the same one replaces the earlier.
      auto same = std::find_if(zone.modulators.begin(), zone.modulators.end(),
                               [&](const ModulatorRecord& o) { return o.sameAs(mod); });
      if (same != zone.modulators.end())
        *same = mod;
      else
        zone.modulators.push_back(mod);
    }

    if (zone.target >= 0)
      zones.push_back(std::move(zone));
    else if (b == first)
      global = std::move(zone);  // only a first zone without a target is global; others are ignored
  }
}

// The bag range [first, last) of entry `index` of a header list.
void bagRange(const Records& headers, std::size_t bagOffset, const Records& bags, std::size_t index,
              const std::string& owner, std::size_t& first, std::size_t& last) {
  first = u16(headers.at(index) + bagOffset);
  last = u16(headers.at(index + 1) + bagOffset);
  if (last < first) refuse(owner + ": its zone indices run backwards.");
  if (last >= bags.count) refuse(owner + ": its zone indices lie beyond the zone list.");
}

void readInstrumentsAndPresets(const Hydra& h, SoundFont& font) {
  std::size_t instruments = h.inst.count - 1;
  font.instruments.resize(instruments);
  for (std::size_t i = 0; i < instruments; ++i) {
    Instrument& instrument = font.instruments[i];
    instrument.name = nameField(h.inst.at(i), 20);
    std::string owner = "Instrument " + std::to_string(i) + " (\"" + instrument.name + "\")";
    std::size_t first, last;
    bagRange(h.inst, 20, h.ibag, i, owner, first, last);
    readZones(h, false, first, last, owner, instrument.global, instrument.zones);
  }
  std::size_t presets = h.phdr.count - 1;
  font.presets.resize(presets);
  for (std::size_t p = 0; p < presets; ++p) {
    Preset& preset = font.presets[p];
    preset.name = nameField(h.phdr.at(p), 20);
    preset.program = u16(h.phdr.at(p) + 20);
    preset.bank = u16(h.phdr.at(p) + 22);
    std::string owner = "Preset " + std::to_string(p) + " (\"" + preset.name + "\")";
    std::size_t first, last;
    bagRange(h.phdr, 24, h.pbag, p, owner, first, last);
    readZones(h, true, first, last, owner, preset.global, preset.zones);
  }
  std::stable_sort(font.presets.begin(), font.presets.end(), [](const Preset& a, const Preset& b) {
    return a.bank != b.bank ? a.bank < b.bank : a.program < b.program;
  });
}

struct SampleHeader {
  std::string name;
  std::uint32_t start, end, loopStart, loopEnd, sampleRate;
  std::uint8_t originalKey;
  std::int8_t correction;
  std::uint16_t type;
};

SampleHeader sampleHeader(const Records& shdr, std::size_t index) {
  const std::uint8_t* r = shdr.at(index);
  return {nameField(r, 20), u32(r + 20), u32(r + 24), u32(r + 28),
          u32(r + 32),      u32(r + 36), r[40],       static_cast<std::int8_t>(r[41]),
          u16(r + 44)};
}

constexpr std::uint16_t kRomSample = 0x8000;
constexpr std::uint16_t kVorbisSample = 0x10;

std::string sampleOwner(std::size_t index, const SampleHeader& header) {
  return "Sample " + std::to_string(index) + " (\"" + header.name + "\")";
}

Sample playableSample(const SampleHeader& header) {
  Sample sample;
  sample.name = header.name;
  sample.sampleRate = header.sampleRate;
  // Keys above 127 mean "unpitched" in some files: they play at their own rate from key 60.
  sample.originalKey = header.originalKey <= 127 ? header.originalKey : 60;
  sample.pitchCorrection = header.correction;
  return sample;
}

// A loop that does not lie within its sample plays the sample once through.
void setLoop(Sample& sample, std::uint64_t loopStart, std::uint64_t loopEnd) {
  if (loopStart >= sample.start && loopStart < loopEnd && loopEnd <= sample.end) {
    sample.loopStart = static_cast<std::uint32_t>(loopStart);
    sample.loopEnd = static_cast<std::uint32_t>(loopEnd);
  } else {
    sample.loopStart = sample.start;
    sample.loopEnd = sample.end;
  }
}

void checkRate(std::size_t index, const SampleHeader& header) {
  if (header.sampleRate == 0) refuse(sampleOwner(index, header) + " has a sample rate of 0.");
}

// 16-bit samples: the headers' points index the smpl chunk's points.
void readPlainSamples(ByteSource& source, const ChunkSpan& smpl, const Hydra& h, SoundFont& font) {
  std::uint64_t points = smpl.size / 2;
  if (smpl.size > kLargestSampleData)
    refuse("Its sample data (" + std::to_string(smpl.size / (1024 * 1024)) +
           " MB) is too large for this program's memory.");
  for (std::size_t i = 0; i + 1 < h.shdr.count; ++i) {
    SampleHeader header = sampleHeader(h.shdr, i);
    if (header.type & kRomSample) continue;  // refers to a synthesizer's memory; zones using it stay silent
    std::string owner = sampleOwner(i, header);
    if (header.end == header.start) refuse(owner + " has no points.");
    if (header.end < header.start) refuse(owner + " ends before it starts.");
    if (header.end > points)
      refuse(owner + " lies outside the sample data (it ends at point " + std::to_string(header.end) +
             ", the data holds " + std::to_string(points) + ").");
    if (header.loopStart > points || header.loopEnd > points)
      refuse(owner + "'s loop points lie outside the sample data.");
    checkRate(i, header);
  }
  font.pool.resize(static_cast<std::size_t>(points));
  // The points are little-endian, as the machines this runs on are.
  if (points && !source.read(smpl.offset, font.pool.data(), static_cast<std::size_t>(points) * 2))
    refuse("The file is cut short inside its sample data.");
  font.samples.reserve(h.shdr.count - 1);
  for (std::size_t i = 0; i + 1 < h.shdr.count; ++i) {
    SampleHeader header = sampleHeader(h.shdr, i);
    Sample sample = playableSample(header);
    if (header.type & kRomSample) {
      font.samples.push_back(sample);  // empty: start == end
      continue;
    }
    sample.start = header.start;
    sample.end = header.end;
    setLoop(sample, header.loopStart, header.loopEnd);
    font.samples.push_back(sample);
  }
}

// Vorbis-compressed samples: each header's start and end are byte offsets of
// its stream in the smpl chunk, its loop points count from its first point.
void readCompressedSamples(ByteSource& source, const ChunkSpan& smpl, const Hydra& h, SoundFont& font) {
  if (smpl.size > kLargestSampleData) refuse("Its sample data is too large for this program's memory.");
  std::vector<std::uint8_t> streams(smpl.size);
  if (smpl.size && !source.read(smpl.offset, streams.data(), smpl.size))
    refuse("The file is cut short inside its sample data.");
  font.samples.reserve(h.shdr.count - 1);
  std::vector<char> workspace;
  for (std::size_t i = 0; i + 1 < h.shdr.count; ++i) {
    SampleHeader header = sampleHeader(h.shdr, i);
    Sample sample = playableSample(header);
    std::string owner = sampleOwner(i, header);
    if (header.type & kRomSample) {
      font.samples.push_back(sample);
      continue;
    }
    if (header.end == header.start) refuse(owner + " has no points.");
    if (header.end < header.start) refuse(owner + " ends before it starts.");
    if (header.end > smpl.size) refuse(owner + " lies outside the sample data.");
    checkRate(i, header);
    sample.start = static_cast<std::uint32_t>(font.pool.size());
    if (header.type & kVorbisSample) {
      std::string problem = decodeVorbis(streams.data() + header.start, header.end - header.start, font.pool,
                                         kLargestSampleData / 2, workspace);
      if (!problem.empty()) refuse(owner + ": " + problem);
    } else {
      // An uncompressed sample among compressed ones: its bytes are 16-bit points.
      for (std::uint32_t at = header.start; at + 1 < header.end; at += 2)
        font.pool.push_back(static_cast<std::int16_t>(streams[at] | streams[at + 1] << 8));
    }
    sample.end = static_cast<std::uint32_t>(font.pool.size());
    if (sample.end == sample.start) refuse(owner + " has no points.");
    setLoop(sample, std::uint64_t{sample.start} + header.loopStart,
            std::uint64_t{sample.start} + header.loopEnd);
    font.samples.push_back(sample);
  }
  font.pool.shrink_to_fit();
}

void readInfo(ByteSource& source, const ChunkSpan& info, SoundFont& font) {
  walkChunks(source, info.offset, info.offset + info.size, "the INFO list",
             [&](std::uint32_t id, ChunkSpan span) {
               if (id == fourCc("ifil")) {
                 std::uint8_t version[4];
                 if (span.size < 4 || !source.read(span.offset, version, 4))
                   refuse("Its version field is damaged.");
                 int major = u16(version);
                 if (major != 2 && major != 3)
                   refuse("It is a sound font of version " + std::to_string(major) +
                          ", which this program cannot play.");
               } else if (id == fourCc("INAM") && span.size > 0) {
                 std::vector<std::uint8_t> text(std::min<std::uint32_t>(span.size, 256));
                 if (source.read(span.offset, text.data(), text.size()))
                   font.name = nameField(text.data(), text.size());
               }
             });
}

void readWhole(ByteSource& source, SoundFont& font) {
  std::uint8_t head[12];
  if (source.size() < 12 || !source.read(0, head, 12)) refuse("The file is too short to be a sound font.");
  if (u32(head) != fourCc("RIFF")) refuse("It is not a sound font (not a RIFF file).");
  if (u32(head + 8) != fourCc("sfbk")) refuse("It is a RIFF file but not a sound font.");
  std::uint64_t riffEnd = 8 + std::uint64_t{u32(head + 4)};
  if (riffEnd > source.size())
    refuse("The file is cut short: it announces " + std::to_string(riffEnd) + " bytes and holds " +
           std::to_string(source.size()) + ".");

  ChunkSpan info, sdta, pdta;
  walkChunks(source, 12, riffEnd, "the file", [&](std::uint32_t id, ChunkSpan span) {
    if (id != fourCc("LIST")) return;
    std::uint8_t type[4];
    if (span.size < 4 || !source.read(span.offset, type, 4)) refuse("A list chunk of the file is damaged.");
    ChunkSpan body{span.offset + 4, span.size - 4, true};
    if (u32(type) == fourCc("INFO")) info = body;
    if (u32(type) == fourCc("sdta")) sdta = body;
    if (u32(type) == fourCc("pdta")) pdta = body;
  });
  if (!sdta.found) refuse("It has no sample data (no \"sdta\" list).");
  if (!pdta.found) refuse("It has no presets (no \"pdta\" list).");
  if (info.found) readInfo(source, info, font);

  ChunkSpan smpl;
  walkChunks(source, sdta.offset, sdta.offset + sdta.size, "the sample data",
             [&](std::uint32_t id, ChunkSpan span) {
               if (id == fourCc("smpl")) smpl = span;
             });
  if (!smpl.found) refuse("Its sample data has no \"smpl\" chunk.");

  // The preset data is small beside the samples: it is read whole.
  std::vector<std::uint8_t> preset(pdta.size);
  if (pdta.size && !source.read(pdta.offset, preset.data(), pdta.size))
    refuse("The file is cut short inside its preset data.");
  MemorySource presetSource(preset.data(), preset.size());
  ChunkSpan spans[9];
  static const char* const kNames[9] = {"phdr", "pbag", "pmod", "pgen", "inst",
                                        "ibag", "imod", "igen", "shdr"};
  walkChunks(presetSource, 0, preset.size(), "the preset data", [&](std::uint32_t id, ChunkSpan span) {
    for (int i = 0; i < 9; ++i) {
      if (id != fourCc(kNames[i])) continue;
      if (spans[i].found) refuse(std::string("The preset data holds two \"") + kNames[i] + "\" chunks.");
      spans[i] = span;
    }
  });
  Hydra h;
  h.phdr = records(preset, spans[0], 0, "phdr", 38, 2);
  h.pbag = records(preset, spans[1], 0, "pbag", 4, 1);
  h.pmod = records(preset, spans[2], 0, "pmod", 10, 1);
  h.pgen = records(preset, spans[3], 0, "pgen", 4, 1);
  h.inst = records(preset, spans[4], 0, "inst", 22, 2);
  h.ibag = records(preset, spans[5], 0, "ibag", 4, 1);
  h.imod = records(preset, spans[6], 0, "imod", 10, 1);
  h.igen = records(preset, spans[7], 0, "igen", 4, 1);
  h.shdr = records(preset, spans[8], 0, "shdr", 46, 2);

  bool compressed = false;
  for (std::size_t i = 0; i + 1 < h.shdr.count; ++i)
    compressed |= (sampleHeader(h.shdr, i).type & kVorbisSample) != 0;
  readInstrumentsAndPresets(h, font);
  if (compressed)
    readCompressedSamples(source, smpl, h, font);
  else
    readPlainSamples(source, smpl, h, font);
}

}  // namespace

LoadResult readSoundFont(ByteSource& source, SoundFont& font) {
  SoundFont read;
  try {
    readWhole(source, read);
  } catch (const Refusal& refusal) {
    return LoadResult::failure(refusal.problem);
  } catch (const std::bad_alloc&) {
    return LoadResult::failure("There is not enough memory to load it.");
  } catch (const std::length_error&) {
    return LoadResult::failure("There is not enough memory to load it.");
  }
  font = std::move(read);
  return LoadResult::success();
}

}  // namespace qz::synth
