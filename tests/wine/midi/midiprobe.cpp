// Drives the winmm MIDI backend through every operation the tracker uses, so a
// Wine test can compare what it did with the virtual device's log.
//
//   midiprobe --count-outputs   prints "outputs N"; exit 0 when N >= 1, else 1
//   midiprobe [--wait-ms N]     lists devices, sends a short and a long
//                               message, waits up to N ms (default 10000) for
//                               a note from input device 0; exit 0 when every
//                               step worked, 1 otherwise

#include <chrono>
#include <cstdarg>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "midi/InputPort.h"
#include "midi/winmm/WinmmMidiSystem.h"

using qz::midi::Handle;
using qz::midi::InputPort;
using qz::midi::LongStep;
using qz::midi::WinmmMidiSystem;

namespace {

void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::printf("\n");
  std::fflush(stdout);
}

const char* stepName(LongStep step) {
  switch (step) {
    case LongStep::Prepare:
      return "prepare";
    case LongStep::Send:
      return "send";
    case LongStep::Unprepare:
      return "unprepare";
  }
  return "?";
}

void listDevices(WinmmMidiSystem& midi) {
  say("outputs %d", midi.outputCount());
  for (int device = 0; device < midi.outputCount(); ++device)
    say("output %d: %s", device, midi.outputName(device).c_str());
  say("inputs %d", midi.inputCount());
  for (int device = 0; device < midi.inputCount(); ++device)
    say("input %d: %s", device, midi.inputName(device).c_str());
}

bool exerciseOutput(WinmmMidiSystem& midi) {
  const Handle out = midi.openOutput(0);
  if (!out) {
    say("output open failed");
    return false;
  }
  say("output opened");
  midi.sendShort(out, qz::midi::noteOn(0, 0x3C, 0x40));
  const std::uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  LongStep failed = LongStep::Prepare;
  const auto result = midi.sendLong(out, gmOn, sizeof gmOn, &failed);
  if (result == qz::midi::kOk)
    say("long sent");
  else
    say("long failed step=%s code=%u text=%s", stepName(failed), result, midi.errorText(result).c_str());
  midi.resetOutput(out);
  midi.closeOutput(out);
  const Handle byDefault = midi.openOutput(qz::midi::kDefaultOutput);
  if (byDefault) midi.closeOutput(byDefault);
  say("default output %s", byDefault ? "opened" : "failed");
  return result == qz::midi::kOk;
}

// Input goes the tracker's way: the input port's callback, filter, note
// queue and wake-up; the port stops, resets and closes the device as it goes.
bool exerciseInput(WinmmMidiSystem& midi, int waitMs) {
  std::mutex lock;
  std::condition_variable woken;
  InputPort port(midi);
  port.setWakeHook([&] {
    std::lock_guard<std::mutex> hold(lock);
    woken.notify_all();
  });
  if (!port.open(0)) {
    say("input open failed");
    return false;
  }
  port.start();
  say("input started");
  std::optional<qz::midi::ReceivedMessage> message;
  {
    std::unique_lock<std::mutex> hold(lock);
    woken.wait_for(hold, std::chrono::milliseconds(waitMs),
                   [&] { return (message = port.take()).has_value(); });
  }
  if (message)
    say("received %08X stamped %lu", static_cast<unsigned>(message->message.packed()),
        static_cast<unsigned long>(message->time));
  else
    say("nothing received");
  return message.has_value();
}

void measureClock(WinmmMidiSystem& midi) {
  midi.beginPreciseTiming();
  const std::uint32_t start = midi.now();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  say("clock 100 ms measured %u ms", static_cast<unsigned>(midi.now() - start));
  midi.endPreciseTiming();
}

}  // namespace

int main(int argc, char** argv) {
  WinmmMidiSystem midi;
  if (argc > 1 && std::strcmp(argv[1], "--count-outputs") == 0) {
    say("outputs %d", midi.outputCount());
    return midi.outputCount() >= 1 ? 0 : 1;
  }
  int waitMs = 10000;
  if (argc > 2 && std::strcmp(argv[1], "--wait-ms") == 0) waitMs = std::atoi(argv[2]);

  listDevices(midi);
  bool ok = exerciseOutput(midi);
  if (midi.inputCount() > 0) ok = exerciseInput(midi, waitMs) && ok;
  measureClock(midi);
  say(ok ? "done" : "failed");
  return ok ? 0 : 1;
}
