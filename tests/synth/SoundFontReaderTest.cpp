// The sound font reader: a good file read whole, and every kind of bad file
// refused with a sentence naming what is wrong.
#include <gtest/gtest.h>

#include <functional>

#include "SoundFontWriter.h"
#include "synth/SoundFontReader.h"

namespace qz::synth::test {
namespace {

constexpr std::uint16_t kKeyRange = 43, kSampleModes = 54, kRootKey = 58, kPan = 17;

// Two samples, two instruments (one with a global zone), three presets
// written out of bank order.
TestFont smallFont() {
  TestFont font;
  font.samples.push_back(sineSample(100, 20, 69));
  font.samples.push_back(sineSample(50, 40, 81));
  font.instruments.push_back(
      {"low", {{{{kPan, -200}}, {}, -1}, {{{kKeyRange, range(0, 63)}, {kSampleModes, 1}}, {}, 0}}});
  font.instruments.push_back({"high", {{{{kKeyRange, range(64, 127)}, {kRootKey, 70}}, {}, 1}}});
  font.presets.push_back({"drums", 128, 0, {{{}, {}, 1}}});
  font.presets.push_back({"piano", 0, 0, {{{}, {}, 0}, {{}, {}, 1}}});
  font.presets.push_back({"variation", 8, 0, {{{}, {}, 0}}});
  return font;
}

TEST(SoundFontReader, ReadsPresetsInstrumentsZonesAndSamples) {
  std::vector<std::uint8_t> bytes = writeSoundFont(smallFont());
  MemorySource source(bytes.data(), bytes.size());
  SoundFont font;
  LoadResult result = readSoundFont(source, font);
  ASSERT_TRUE(result.ok()) << result.problem();
  EXPECT_EQ(font.name, "test");
  ASSERT_EQ(font.presets.size(), 3u);
  // Sorted by bank, then program.
  EXPECT_EQ(font.presets[0].name, "piano");
  EXPECT_EQ(font.presets[1].name, "variation");
  EXPECT_EQ(font.presets[2].bank, 128);
  ASSERT_EQ(font.presets[0].zones.size(), 2u);
  EXPECT_EQ(font.presets[0].zones[1].target, 1);

  ASSERT_EQ(font.instruments.size(), 2u);
  const Instrument& low = font.instruments[0];
  EXPECT_TRUE(low.global.has(gen::kPan));
  EXPECT_EQ(low.global.value[gen::kPan], -200);
  ASSERT_EQ(low.zones.size(), 1u);
  EXPECT_EQ(low.zones[0].keyHigh, 63);
  EXPECT_EQ(low.zones[0].value[gen::kSampleModes], 1);
  EXPECT_FALSE(low.zones[0].has(gen::kPan));

  ASSERT_EQ(font.samples.size(), 2u);
  const Sample& second = font.samples[1];
  EXPECT_EQ(second.start, 2000u + 46u);
  EXPECT_EQ(second.end - second.start, 2000u);
  EXPECT_EQ(second.loopEnd, second.end);
  EXPECT_EQ(second.originalKey, 81);
  EXPECT_EQ(font.pool[second.start + 12], std::lround(32767.0 * 0.5 * std::sin(6.283185307179586 * 12 / 50)));
}

struct BadCase {
  const char* what;
  std::function<void(std::vector<std::uint8_t>&)> spoil;
  const char* expected;  // a part of the problem's sentence
};

// The offset of field `offset` of record `index` in chunk `id`.
std::size_t field(const std::vector<std::uint8_t>& bytes, const char* id, std::size_t recordSize,
                  std::size_t index, std::size_t offset) {
  return chunkData(bytes, id) + recordSize * index + offset;
}

// Grows (or shrinks) the chunk named `id` of the preset data by `change`
// bytes at its end, keeping the lists around it whole.
void resizeChunk(std::vector<std::uint8_t>& bytes, const char* id, int change) {
  std::size_t data = chunkData(bytes, id);
  std::size_t pdta = chunkData(bytes, "pdta") - 8;  // the data of the list holding the preset data
  auto size = [&](std::size_t at) {
    return std::uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16);
  };
  std::uint32_t old = size(data - 4);
  if (change > 0)
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(data + old), static_cast<std::size_t>(change),
                 0);
  else
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(data + old + change),
                bytes.begin() + static_cast<std::ptrdiff_t>(data + old));
  set32(bytes, data - 4, static_cast<std::uint32_t>(old + change));
  set32(bytes, pdta - 4, static_cast<std::uint32_t>(size(pdta - 4) + change));
  set32(bytes, 4, static_cast<std::uint32_t>(size(4) + change));
}

TEST(SoundFontReader, RefusesEveryKindOfBadFileSayingWhatIsWrong) {
  const BadCase cases[] = {
      {"empty", [](auto& b) { b.clear(); }, "too short"},
      {"not RIFF", [](auto& b) { std::memcpy(b.data(), "RIFX", 4); }, "not a RIFF file"},
      {"not a sound font", [](auto& b) { std::memcpy(b.data() + 8, "WAVE", 4); }, "not a sound font"},
      {"cut short", [](auto& b) { b.resize(b.size() - 100); }, "cut short"},
      {"chunk longer than its list", [](auto& b) { set32(b, chunkData(b, "shdr") - 4, 100000); },
       "\"shdr\" chunk in the preset data is longer"},
      {"no sample chunk", [](auto& b) { std::memcpy(b.data() + chunkData(b, "smpl") - 8, "smpX", 4); },
       "no \"smpl\""},
      {"no preset list", [](auto& b) { std::memcpy(b.data() + chunkData(b, "phdr") - 12, "pdtX", 4); },
       "no presets"},
      {"missing hydra chunk", [](auto& b) { std::memcpy(b.data() + chunkData(b, "imod") - 8, "imoX", 4); },
       "no \"imod\""},
      {"record size", [](auto& b) { resizeChunk(b, "pmod", 2); }, "whole number of 10-byte records"},
      {"no closing record", [](auto& b) { resizeChunk(b, "inst", -44); }, "\"inst\" chunk lacks"},
      {"sample beyond the data", [](auto& b) { set32(b, field(b, "shdr", 46, 1, 24), 1000000); },
       "Sample 1 (\"sample1\") lies outside the sample data"},
      {"zero-length sample", [](auto& b) { set32(b, field(b, "shdr", 46, 0, 24), 0); },
       "Sample 0 (\"sample0\") has no points"},
      {"sample ends before it starts", [](auto& b) { set32(b, field(b, "shdr", 46, 1, 20), 5000); },
       "ends before it starts"},
      {"loop beyond the data", [](auto& b) { set32(b, field(b, "shdr", 46, 0, 32), 999999); },
       "loop points lie outside the sample data"},
      {"sample rate zero", [](auto& b) { set32(b, field(b, "shdr", 46, 0, 36), 0); }, "sample rate of 0"},
      {"sample that does not exist", [](auto& b) { set16(b, field(b, "igen", 4, 6, 2), 7); },
       "names sample 7, but there are only 2"},
      {"instrument that does not exist", [](auto& b) { set16(b, field(b, "pgen", 4, 0, 2), 9); },
       "names instrument 9, but there are only 2"},
      {"zone indices running backwards", [](auto& b) { set16(b, field(b, "inst", 22, 0, 20), 3); },
       "Instrument 0 (\"low\"): its zone indices run backwards"},
      {"zone index beyond the zones", [](auto& b) { set16(b, field(b, "phdr", 38, 3, 24), 60); },
       "zone indices lie beyond the zone list"},
      {"generator indices running backwards", [](auto& b) { set16(b, field(b, "ibag", 4, 0, 0), 3); },
       "generator or modulator indices run backwards"},
      {"generator index beyond the list", [](auto& b) { set16(b, field(b, "pbag", 4, 4, 0), 500); },
       "beyond the list it refers to"},
      {"wrong version", [](auto& b) { set16(b, chunkData(b, "ifil"), 7); }, "version 7"},
      {"compressed sample that is no Vorbis stream",
       [](auto& b) { set16(b, field(b, "shdr", 46, 0, 44), 0x11); }, "not a Vorbis stream"},
  };
  for (const BadCase& c : cases) {
    std::vector<std::uint8_t> bytes = writeSoundFont(smallFont());
    c.spoil(bytes);
    MemorySource source(bytes.data(), bytes.size());
    SoundFont font;
    font.name = "untouched";
    LoadResult result = readSoundFont(source, font);
    EXPECT_FALSE(result.ok()) << c.what;
    EXPECT_NE(result.problem().find(c.expected), std::string::npos) << c.what << ": " << result.problem();
    EXPECT_EQ(font.name, "untouched") << c.what << ": a refused file changes nothing";
  }
}

TEST(SoundFontReader, RefusesMoreRecordsThanIndicesReach) {
  TestFont font = smallFont();
  // 70000 generators in one zone: more than a 16-bit index reaches.
  font.instruments[1].zones[0].generators.assign(70000, {kPan, 0});
  std::vector<std::uint8_t> bytes = writeSoundFont(font);
  MemorySource source(bytes.data(), bytes.size());
  SoundFont read;
  LoadResult result = readSoundFont(source, read);
  EXPECT_NE(result.problem().find("more than a sound font can refer to"), std::string::npos)
      << result.problem();
}

// A file that claims gigabytes of sample data is refused before any of it is read.
class HugeSource : public ByteSource {
 public:
  explicit HugeSource(std::vector<std::uint8_t> head, std::uint64_t sampleBytes,
                      std::vector<std::uint8_t> tail)
      : head_(std::move(head)), sampleBytes_(sampleBytes), tail_(std::move(tail)) {}
  std::uint64_t size() const override { return head_.size() + sampleBytes_ + tail_.size(); }
  bool read(std::uint64_t offset, void* destination, std::size_t count) override {
    auto* out = static_cast<std::uint8_t*>(destination);
    samplesRead_ |= offset < head_.size() + sampleBytes_ && offset + count > head_.size();
    for (std::size_t i = 0; i < count; ++i) {
      std::uint64_t at = offset + i;
      if (at < head_.size())
        out[i] = head_[at];
      else if (at < head_.size() + sampleBytes_)
        out[i] = 0;
      else if (at - head_.size() - sampleBytes_ < tail_.size())
        out[i] = tail_[at - head_.size() - sampleBytes_];
      else
        return false;
    }
    return true;
  }
  bool samplesRead_ = false;

 private:
  std::vector<std::uint8_t> head_;
  std::uint64_t sampleBytes_;
  std::vector<std::uint8_t> tail_;
};

TEST(SoundFontReader, RefusesSampleDataTooLargeForMemory) {
  std::vector<std::uint8_t> bytes = writeSoundFont(smallFont());
  std::size_t smpl = chunkData(bytes, "smpl");
  std::size_t smplSize = bytes[smpl - 4] | bytes[smpl - 3] << 8 | bytes[smpl - 2] << 16;
  std::uint64_t huge = 1500ull * 1024 * 1024;
  std::vector<std::uint8_t> head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(smpl));
  std::vector<std::uint8_t> tail(bytes.begin() + static_cast<std::ptrdiff_t>(smpl + smplSize), bytes.end());
  set32(head, smpl - 4, static_cast<std::uint32_t>(huge));
  set32(head, smpl - 12 - 4, static_cast<std::uint32_t>(huge + 12));  // the sdta list
  set32(head, 4, static_cast<std::uint32_t>(head.size() - 8 + huge + tail.size()));
  HugeSource source(head, huge, tail);
  SoundFont font;
  LoadResult result = readSoundFont(source, font);
  EXPECT_NE(result.problem().find("too large for this program's memory"), std::string::npos)
      << result.problem();
  EXPECT_FALSE(source.samplesRead_);
}

}  // namespace
}  // namespace qz::synth::test
