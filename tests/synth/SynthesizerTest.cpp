// The synthesizer heard through small sound fonts of sine samples: pitch,
// the standard's level and pan curves, envelopes, loops, effects and their
// types, drum kits, exclusive classes, voice stealing and determinism.
#include <gtest/gtest.h>

#include <memory>

#include "Signal.h"
#include "SoundFontWriter.h"

namespace qz::synth::test {
namespace {

namespace g {
constexpr std::uint16_t kAttack = 34, kHold = 35, kDecay = 36, kSustain = 37, kRelease = 38, kKeyToDecay = 40,
                        kKeyRange = 43, kCoarse = 51, kFine = 52, kModes = 54, kScale = 56, kClass = 57,
                        kRoot = 58;
}

// Seconds as timecents.
std::int16_t timecents(double seconds) {
  return static_cast<std::int16_t>(std::lround(1200.0 * std::log2(seconds)));
}

using Generators = std::vector<std::pair<std::uint16_t, std::int16_t>>;

// One preset (bank 0, program 0) playing a looped sine of 441 Hz at key 69.
TestFont sineFont(Generators generators = {}) {
  TestFont font;
  font.samples.push_back(sineSample(100, 100, 69));
  generators.push_back({g::kModes, 1});
  font.instruments.push_back({"sine", {{generators, {}, 0}}});
  font.presets.push_back({"sine", 0, 0, {{{}, {}, 0}}});
  return font;
}

std::unique_ptr<Synthesizer> synthWith(const TestFont& font, int voiceLimit = kDefaultVoiceLimit) {
  auto synth = std::make_unique<Synthesizer>(kRate, voiceLimit);
  std::vector<std::uint8_t> bytes = writeSoundFont(font);
  LoadResult result = synth->loadSoundFont(bytes.data(), bytes.size());
  EXPECT_TRUE(result.ok()) << result.problem();
  for (int c = 0; c < 16; ++c) {
    synth->applyMessage(0xB0 | c, 91, 0);  // dry unless a test sends
    synth->applyMessage(0xB0 | c, 93, 0);
  }
  return synth;
}

std::unique_ptr<Synthesizer> sineSynth(Generators generators = {}) {
  return synthWith(sineFont(std::move(generators)));
}

double keyHertz(int key) { return 441.0 * std::pow(2.0, (key - 69) / 12.0); }

TEST(Synthesizer, PlaysEveryKeyAndTuningWithinOneCent) {
  struct Case {
    const char* what;
    Generators generators;
    int key;
    double expected;
    int bendRange = -1, bend = 8192;
  };
  const Case cases[] = {
      {"root key", {}, 69, 441.0},
      {"octave up", {}, 81, 882.0},
      {"below the root", {}, 60, keyHertz(60)},
      {"coarse and fine tune", {{g::kCoarse, 2}, {g::kFine, -30}}, 69, 441.0 * std::pow(2.0, 170.0 / 1200)},
      {"scale tuning of 50 cents a key", {{g::kScale, 50}}, 81, 441.0 * std::pow(2.0, 0.5)},
      {"overriding root key", {{g::kRoot, 57}}, 69, 882.0},
      {"pitch wheel at two semitones", {}, 69, 441.0 * std::pow(2.0, 2.0 / 12), -1, 16383},
      {"pitch wheel down with a range of 12", {}, 69, 220.5, 12, 0},
      {"half the wheel with a range of 12",
       {},
       69,
       441.0 * std::pow(2.0, 4096.0 / 8191 * 12 / 12),
       12,
       12288},
  };
  for (const Case& c : cases) {
    auto synth = sineSynth(c.generators);
    if (c.bendRange >= 0) {
      synth->applyMessage(0xB0, 101, 0);
      synth->applyMessage(0xB0, 100, 0);
      synth->applyMessage(0xB0, 6, static_cast<std::uint8_t>(c.bendRange));
      synth->applyMessage(0xB0, 38, 0);
    }
    synth->applyMessage(0xE0, c.bend & 0x7F, c.bend >> 7);
    synth->applyMessage(0x90, static_cast<std::uint8_t>(c.key), 127);
    Stereo out = render(*synth, 1.3);
    EXPECT_NEAR(cents(frequency(out.left, 0.2, 1.3), c.expected), 0.0, 1.0) << c.what;
  }
}

// The level of a steady note, in decibels, after the given controllers.
double levelDb(int velocity, std::vector<std::pair<int, int>> controllers, bool left = true) {
  auto synth = sineSynth();
  for (auto [controller, value] : controllers) synth->applyMessage(0xB0, controller, value);
  synth->applyMessage(0x90, 69, velocity);
  Stereo out = render(*synth, 0.4);
  return decibels(rms(left ? out.left : out.right, 0.1, 0.4));
}

TEST(Synthesizer, VelocityVolumeAndExpressionFollowTheStandardsConcaveCurve) {
  // 960 cB times the concave curve: 40·log10(value / 127) dB.
  const double full = levelDb(127, {{7, 127}});
  struct Case {
    int velocity, volume, expression;
  };
  const Case cases[] = {{100, 127, 127}, {64, 127, 127}, {32, 127, 127}, {127, 100, 127}, {127, 64, 127},
                        {127, 20, 127},  {127, 127, 64}, {64, 64, 127},  {90, 80, 50}};
  for (const Case& c : cases) {
    double expected = 40 * std::log10(c.velocity / 127.0) + 40 * std::log10(c.volume / 127.0) +
                      40 * std::log10(c.expression / 127.0);
    EXPECT_NEAR(levelDb(c.velocity, {{7, c.volume}, {11, c.expression}}) - full, expected, 0.1)
        << "velocity " << c.velocity << ", volume " << c.volume << ", expression " << c.expression;
  }
}

TEST(Synthesizer, PanControllerBalancesWithEqualPower) {
  const double centre = levelDb(127, {{10, 64}});
  for (int pan : {0, 16, 32, 64, 96, 127}) {
    double b = pan >= 64 ? (pan - 64) / 63.0 : (pan - 64) / 64.0;
    double angle = (b + 1.0) / 2.0 * 1.5707963;
    double left = levelDb(127, {{10, pan}}, true), right = levelDb(127, {{10, pan}}, false);
    // Centre is 3 dB down on each side.
    if (pan < 127) {
      EXPECT_NEAR(left - centre, decibels(std::cos(angle) / std::cos(0.785398)), 0.05) << pan;
    }
    if (pan > 0) {
      EXPECT_NEAR(right - centre, decibels(std::sin(angle) / std::cos(0.785398)), 0.05) << pan;
    }
    if (pan == 0) {
      EXPECT_LT(right, left - 90) << "hard left leaves the right side silent";
    }
  }
}

TEST(Synthesizer, VolumeEnvelopeStagesKeepTheirTimes) {
  // Attack 0.1 s, hold 0.1 s, decay at 100 dB a second to 30 dB down,
  // release at 50 dB a second. Key 60, where key scaling adds nothing.
  Generators envelope = {{g::kAttack, timecents(0.1)}, {g::kHold, timecents(0.1)},    {g::kDecay, 0},
                         {g::kSustain, 300},           {g::kRelease, timecents(2.0)}, {g::kKeyToDecay, 100}};
  auto synth = sineSynth(envelope);
  synth->applyMessage(0x90, 60, 127);
  Stereo held = render(*synth, 1.0);
  synth->applyMessage(0x90, 60, 0);
  Stereo released = render(*synth, 1.0);
  const double full = decibels(rms(held.left, 0.15, 0.19));
  auto at = [&](const Stereo& s, double t) { return decibels(rms(s.left, t - 0.004, t + 0.004)) - full; };
  EXPECT_NEAR(at(held, 0.05), decibels(0.5), 0.3) << "half way up the linear attack";
  EXPECT_NEAR(at(held, 0.11), 0.0, 0.3) << "holding";
  EXPECT_NEAR(at(held, 0.195), 0.0, 0.3) << "still holding";
  EXPECT_NEAR(at(held, 0.35), -15.0, 0.5) << "decaying";
  EXPECT_NEAR(at(held, 0.8), -30.0, 0.3) << "sustaining";
  EXPECT_NEAR(at(released, 0.2), -40.0, 0.5) << "releasing";
  render(*synth, 0.5);
  EXPECT_EQ(synth->activeVoices(), 0) << "the voice ends once it is 96 dB down";

  // An octave up, key scaling of 100 timecents a key halves the decay time.
  auto scaled = sineSynth(envelope);
  scaled->applyMessage(0x90, 72, 127);
  Stereo high = render(*scaled, 0.4);
  double highFull = decibels(rms(high.left, 0.15, 0.19));
  EXPECT_NEAR(decibels(rms(high.left, 0.346, 0.354)) - highFull, -30.0, 0.5);
}

TEST(Synthesizer, LoopModes) {
  // A sample of 10000 points (0.23 s) looped whole; release 1 s.
  struct Case {
    int mode;
    bool soundsHeldAt05, soundsReleasedAfter03;
  };
  const Case cases[] = {{0, false, false}, {1, true, true}, {3, true, false}};
  for (const Case& c : cases) {
    TestFont font = sineFont({{g::kRelease, 0}});
    font.instruments[0].zones[0].generators.back().second = static_cast<std::int16_t>(c.mode);
    auto synth = synthWith(font);
    synth->applyMessage(0x90, 69, 127);
    Stereo held = render(*synth, 0.6);
    double start = rms(held.left, 0.05, 0.1);
    EXPECT_GT(start, 0.01) << "mode " << c.mode << " starts";
    EXPECT_EQ(rms(held.left, 0.5, 0.6) > start / 10, c.soundsHeldAt05) << "mode " << c.mode << " while held";
    synth->applyMessage(0x90, 69, 0);
    Stereo released = render(*synth, 0.5);
    EXPECT_EQ(rms(released.left, 0.3, 0.4) > start / 100, c.soundsReleasedAfter03)
        << "mode " << c.mode << " released";
  }
}

// The level of what follows a short note after `after` seconds, beside the note's.
double tailDb(Synthesizer& synth, double after, double length = 0.3) {
  synth.applyMessage(0x90, 69, 127);
  Stereo note = render(synth, 0.1);
  synth.applyMessage(0x90, 69, 0);
  Stereo tail = render(synth, after + length);
  double level = rms(note.left, 0.05, 0.1);
  return decibels((rms(tail.left, after, after + length) + 1e-12) / level);
}

TEST(Synthesizer, ReverbAndChorusTailsOnlyWhenSent) {
  auto dry = sineSynth();
  EXPECT_LT(tailDb(*dry, 0.02), -200) << "nothing follows a dry note";
  auto reverb = sineSynth();
  reverb->applyMessage(0xB0, 91, 127);
  EXPECT_GT(tailDb(*reverb, 0.2), -50) << "the reverb rings on";
  auto chorus = sineSynth();
  chorus->applyMessage(0xB0, 93, 127);
  EXPECT_GT(tailDb(*chorus, 0.005, 0.02), -30) << "the chorus's delayed copy follows";
  EXPECT_LT(tailDb(*chorus, 0.2), -120) << "and only shortly";
  auto variation = sineSynth();
  variation->applyMessage(0xB0, 94, 127);
  EXPECT_GT(tailDb(*variation, 0.25, 0.2), -40) << "the echo comes back a third of a second later";
}

std::vector<std::uint8_t> xgType(std::uint8_t address, std::uint8_t msb, std::uint8_t lsb) {
  return {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, address, msb, lsb, 0xF7};
}

TEST(Synthesizer, XgEffectTypesChangeTheEffectUnits) {
  auto tailOf = [](std::vector<std::vector<std::uint8_t>> sysex) {
    auto synth = sineSynth();
    for (auto& message : sysex) synth->applySysEx(message);
    synth->applyMessage(0xB0, 91, 127);
    return tailDb(*synth, 0.6, 0.4);
  };
  double hall = tailOf({xgType(0x00, 0x01, 0x00)});
  double room = tailOf({xgType(0x00, 0x02, 0x00)});
  double tunnel = tailOf({xgType(0x00, 0x11, 0x00)});
  EXPECT_LT(room, hall - 6) << "a room dies away sooner than a hall";
  EXPECT_GT(tunnel, hall) << "a tunnel rings longer than a hall";
  EXPECT_LT(tailOf({xgType(0x00, 0x00, 0x00)}), -200) << "no effect";
  EXPECT_NEAR(tailOf({xgType(0x00, 0x02, 0x00), {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}}),
              hall, 0.01)
      << "XG system on brings Hall 1 back";

  // Each reverb and chorus type the tracker offers is a setting of its own.
  std::vector<std::pair<std::uint8_t, std::uint8_t>> reverbs = {
      {1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}, {4, 0}, {0x10, 0}, {0x11, 0}, {0x13, 0}};
  std::vector<double> tails;
  for (auto [msb, lsb] : reverbs) tails.push_back(tailOf({xgType(0x00, msb, lsb)}));
  for (std::size_t a = 0; a < tails.size(); ++a)
    for (std::size_t b = a + 1; b < tails.size(); ++b) EXPECT_NE(tails[a], tails[b]) << a << " and " << b;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> choruses = {{0x41, 0}, {0x41, 1}, {0x41, 2}, {0x41, 8},
                                                                 {0x42, 0}, {0x42, 1}, {0x42, 2}, {0x42, 8},
                                                                 {0x43, 0}, {0x43, 1}, {0x43, 8}};
  std::vector<float> sounds;
  for (auto [msb, lsb] : choruses) {
    auto synth = sineSynth();
    synth->applySysEx(xgType(0x20, msb, lsb));
    synth->applyMessage(0xB0, 93, 127);
    synth->applyMessage(0x90, 69, 127);
    sounds.push_back(render(*synth, 0.3).left.at(0.29));
  }
  for (std::size_t a = 0; a < sounds.size(); ++a)
    for (std::size_t b = a + 1; b < sounds.size(); ++b) EXPECT_NE(sounds[a], sounds[b]) << a << " and " << b;
}

TEST(Synthesizer, OtherSystemExclusiveMessagesChangeNothing) {
  auto plain = sineSynth();
  plain->applyMessage(0xB0, 91, 100);
  plain->applyMessage(0x90, 69, 100);
  Stereo expected = render(*plain, 0.3);
  const std::vector<std::vector<std::uint8_t>> ignored = {
      {},
      {0xF0},
      {0xF0, 0xF7},
      {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 0x02},                    // no end
      {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 0xF7},                    // no data
      {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 0x92, 0xF7},              // a status byte inside
      {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x58, 0x40, 0xF7},              // variation return: not followed
      {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x30, 0x01, 0x0E, 0xF7},  // a GS parameter
      {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7},                                // identity request
      {0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00},                          // no F0 and F7
  };
  auto tried = sineSynth();
  tried->applyMessage(0xB0, 91, 100);
  for (const auto& message : ignored) tried->applySysEx(message.data(), message.size());
  tried->applyMessage(0x90, 69, 100);
  Stereo heard = render(*tried, 0.3);
  EXPECT_EQ(heard.left.points, expected.left.points);
  EXPECT_EQ(heard.right.points, expected.right.points);
}

// Melodic bank 0 plays 441 Hz, the standard kit 882 Hz, the room kit and
// the variation bank 1 1764 Hz (all at key 69).
TestFont kitFont() {
  TestFont font;
  font.samples = {sineSample(100, 100, 69), sineSample(50, 200, 69), sineSample(25, 400, 69)};
  for (int s = 0; s < 3; ++s)
    font.instruments.push_back({"i" + std::to_string(s), {{{{g::kModes, 1}}, {}, s}}});
  font.presets = {{"melodic", 0, 0, {{{}, {}, 0}}},
                  {"standard", 128, 0, {{{}, {}, 1}}},
                  {"room", 128, 8, {{{}, {}, 2}}},
                  {"variation", 1, 0, {{{}, {}, 2}}}};
  return font;
}

TEST(Synthesizer, BankSelectChoosesKitsAndVariationsWithFallbacks) {
  struct Case {
    const char* what;
    int channel;
    std::vector<std::pair<int, int>> controllers;
    int program;
    double expected;
  };
  const Case cases[] = {
      {"a melodic channel", 0, {}, 0, 441},
      {"channel 10 plays the kits", 9, {}, 0, 882},
      {"bank 127 makes any channel a kit", 3, {{0, 127}}, 0, 882},
      {"kit chosen by program", 9, {{0, 127}}, 8, 1764},
      {"a missing kit falls back to the standard kit", 9, {}, 5, 882},
      {"XG variation by the low byte", 0, {{0, 0}, {32, 1}}, 0, 1764},
      {"a missing variation falls back to bank 0", 0, {{0, 0}, {32, 3}}, 0, 441},
      {"bank 0 leaves channel 10 on the kits", 9, {{0, 0}}, 0, 882},
  };
  for (const Case& c : cases) {
    auto synth = synthWith(kitFont());
    int ch = c.channel;
    for (auto [controller, value] : c.controllers) synth->applyMessage(0xB0 | ch, controller, value);
    synth->applyMessage(0xC0 | ch, c.program, 0);
    synth->applyMessage(0x90 | ch, 69, 100);
    EXPECT_NEAR(cents(frequency(render(*synth, 0.5).left, 0.1, 0.5), c.expected), 0.0, 1.0) << c.what;
  }
}

TEST(Synthesizer, ExclusiveClassCutsTheOpenHiHat) {
  TestFont font = kitFont();
  // Closed hat (42) and open hat (46) share class 1; the pedal (44) has none.
  font.instruments.push_back(
      {"hats",
       {{{{g::kKeyRange, range(42, 42)}, {g::kClass, 1}, {g::kModes, 1}}, {}, 0},
        {{{g::kKeyRange, range(44, 44)}, {g::kModes, 1}, {g::kRelease, 0}}, {}, 1},
        {{{g::kKeyRange, range(46, 46)}, {g::kClass, 1}, {g::kModes, 1}, {g::kRelease, 0}}, {}, 2}}});
  font.presets[1].zones = {{{}, {}, 3}};
  auto synth = synthWith(font);
  synth->applyMessage(0x99, 46, 100);
  synth->applyMessage(0x99, 44, 100);
  synth->applyMessage(0x9A, 46, 100);  // the same kit on another channel
  synth->applyMessage(0xBA, 0, 127);
  render(*synth, 0.1);
  synth->applyMessage(0x99, 42, 100);
  render(*synth, 0.05);
  EXPECT_EQ(synth->voicesOf(9, 46), 0) << "the open hat is cut";
  EXPECT_EQ(synth->voicesOf(9, 44), 1) << "a sound without the class goes on";
  EXPECT_EQ(synth->voicesOf(9, 42), 1);
  EXPECT_EQ(synth->voicesOf(10, 46), 1) << "another channel's open hat goes on";
}

TEST(Synthesizer, VoiceStealingTakesReleasedThenQuietestVoices) {
  auto synth = synthWith(sineFont({{g::kRelease, timecents(3.0)}}), 3);
  synth->applyMessage(0x90, 60, 20);
  synth->applyMessage(0x90, 62, 100);
  synth->applyMessage(0x90, 64, 100);
  render(*synth, 0.1);
  synth->applyMessage(0x90, 62, 0);
  render(*synth, 0.05);
  synth->applyMessage(0x90, 65, 100);
  render(*synth, 0.05);
  EXPECT_EQ(synth->activeVoices(), 3);
  EXPECT_EQ(synth->voicesOf(0, 62), 0) << "the released voice went first";
  synth->applyMessage(0x90, 67, 100);
  render(*synth, 0.05);
  EXPECT_EQ(synth->voicesOf(0, 60), 0) << "then the quietest held one";
  EXPECT_EQ(synth->voicesOf(0, 64) + synth->voicesOf(0, 65) + synth->voicesOf(0, 67), 3);
}

TEST(Synthesizer, SustainPedalAndTheStopSequence) {
  auto synth = sineSynth({{g::kRelease, timecents(0.01)}});
  synth->applyMessage(0xB0, 64, 127);
  synth->applyMessage(0x90, 69, 100);
  synth->applyMessage(0x90, 69, 0);
  render(*synth, 0.2);
  EXPECT_EQ(synth->voicesOf(0, 69), 1) << "the pedal holds the note";
  synth->applyMessage(0xB0, 64, 0);
  render(*synth, 0.1);
  EXPECT_EQ(synth->voicesOf(0, 69), 0) << "and lets it go";

  // The tracker's stop: all sound off and all notes off end everything at once,
  // even with a long release.
  auto held = sineSynth({{g::kRelease, timecents(5.0)}});
  held->applyMessage(0x90, 60, 100);
  held->applyMessage(0x90, 64, 100);
  render(*held, 0.1);
  held->applyMessage(0xB0, 120, 0);
  held->applyMessage(0xB0, 123, 0);
  Stereo after = render(*held, 0.1);
  EXPECT_LT(rms(after.left, 0.05, 0.1), 1e-6);
  EXPECT_TRUE(held->isQuiet());
}

TEST(Synthesizer, SoundControllersShapeTheNote) {
  // Brightness (74) closes the filter: a 3.5 kHz tone loses most of its level.
  double open = levelDb(127, {{74, 64}});
  EXPECT_NEAR(open, levelDb(127, {}), 0.01);
  auto highNote = [](int brightness) {
    auto synth = sineSynth();
    synth->applyMessage(0xB0, 74, brightness);
    synth->applyMessage(0x90, 105, 127);
    return decibels(rms(render(*synth, 0.3).left, 0.1, 0.3));
  };
  EXPECT_LT(highNote(0), highNote(64) - 10);
  // Attack time (73) slows the attack; release time (72) lengthens the release.
  auto early = [](int attack) {
    auto synth = sineSynth();
    synth->applyMessage(0xB0, 73, attack);
    synth->applyMessage(0x90, 69, 127);
    return decibels(rms(render(*synth, 0.02).left, 0.0, 0.02));
  };
  EXPECT_LT(early(127), early(64) - 6);
  auto releaseTail = [](int release) {
    auto synth = sineSynth({{g::kRelease, timecents(0.2)}});
    synth->applyMessage(0xB0, 72, release);
    synth->applyMessage(0x90, 69, 127);
    render(*synth, 0.1);
    synth->applyMessage(0x90, 69, 0);
    return decibels(rms(render(*synth, 0.3).left, 0.2, 0.3) + 1e-12);
  };
  EXPECT_GT(releaseTail(127), releaseTail(64) + 20);
  // Modulation (1) brings in the vibrato: up to 50 cents.
  auto swing = [](int modulation) {
    auto synth = sineSynth();
    synth->applyMessage(0xB0, 1, modulation);
    synth->applyMessage(0x90, 69, 127);
    Stereo out = render(*synth, 1.0);
    double low = 1e9, high = 0;
    for (double t = 0.2; t < 0.95; t += 0.01) {
      double f = frequency(out.left, t, t + 0.03);
      low = std::min(low, f), high = std::max(high, f);
    }
    return cents(high, low);
  };
  EXPECT_LT(swing(0), 1.0);
  EXPECT_GT(swing(127), 40.0);
}

TEST(Synthesizer, SameMessagesGiveTheSameBytes) {
  auto play = [] {
    auto synth = synthWith(kitFont());
    synth->applyMessage(0xB0, 91, 80);
    synth->applyMessage(0xB0, 93, 60);
    synth->applyMessage(0xB0, 94, 60);
    std::vector<std::int16_t> out(44100 * 2);
    for (int step = 0; step < 10; ++step) {
      synth->applyMessage(0x90, 60 + step, 100);
      synth->applyMessage(0x99, 69, 100);
      synth->render(out.data() + step * 8820, 4410);
    }
    return out;
  };
  std::vector<std::int16_t> first = play();
  EXPECT_EQ(first, play());
  EXPECT_NE(first, std::vector<std::int16_t>(first.size(), 0));
}

TEST(Synthesizer, ANewSoundFontThatFailsLeavesTheOldInUse) {
  auto synth = sineSynth();
  std::vector<std::uint8_t> junk = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
  LoadResult result = synth->loadSoundFont(junk.data(), junk.size());
  EXPECT_FALSE(result.ok());
  synth->applyMessage(0x90, 69, 127);
  EXPECT_NEAR(frequency(render(*synth, 0.5).left, 0.1, 0.5), 441.0, 0.5);
  EXPECT_FALSE(synth->loadSoundFont("/nonexistent/font.sf2").ok());
}

}  // namespace
}  // namespace qz::synth::test
