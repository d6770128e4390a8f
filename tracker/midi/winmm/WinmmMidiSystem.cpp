#include "WinmmMidiSystem.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstring>

namespace qz::midi {

namespace {

HMIDIOUT outHandle(Handle out) { return reinterpret_cast<HMIDIOUT>(out); }
HMIDIIN inHandle(Handle in) { return reinterpret_cast<HMIDIIN>(in); }

// Product names are 32 characters with a terminating NUL; a driver that fills
// all 32 still gives a bounded name.
template <std::size_t N>
std::string productName(const char (&name)[N]) {
  return std::string(name, strnlen(name, N));
}

void CALLBACK inputProc(HMIDIIN, UINT code, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2) {
  auto* listener = reinterpret_cast<WinmmMidiSystem::InputListener*>(instance);
  if (listener && listener->callback)
    listener->callback(code, static_cast<std::uint32_t>(param1), static_cast<std::uint32_t>(param2));
}

// A long message leaves on the device's own time: until the driver marks the
// header done, unpreparing is refused. Give it the time a slow port needs to
// send the bytes (31250 baud: about 3 bytes a millisecond) and then some,
// then take the buffer back by force so it is never freed while in use.
MMRESULT unprepareWhenDone(HMIDIOUT out, MIDIHDR& header) {
  const DWORD patience = 1000 + static_cast<DWORD>(header.dwBufferLength / 3);
  const DWORD start = timeGetTime();
  MMRESULT result = midiOutUnprepareHeader(out, &header, sizeof header);
  while (result == MIDIERR_STILLPLAYING && timeGetTime() - start < patience) {
    Sleep(1);
    result = midiOutUnprepareHeader(out, &header, sizeof header);
  }
  if (result == MIDIERR_STILLPLAYING) {
    midiOutReset(out);
    result = midiOutUnprepareHeader(out, &header, sizeof header);
  }
  return result;
}

}  // namespace

WinmmMidiSystem::WinmmMidiSystem() = default;

WinmmMidiSystem::~WinmmMidiSystem() {
  // An input left open would call back into a listener about to be freed.
  std::map<Handle, std::unique_ptr<InputListener>> stillOpen;
  {
    std::lock_guard<std::mutex> lock(listenersLock_);
    stillOpen.swap(listeners_);
  }
  for (const auto& entry : stillOpen) {
    midiInReset(inHandle(entry.first));
    midiInClose(inHandle(entry.first));
  }
  while (preciseTimingDepth_ > 0) endPreciseTiming();
}

// --- output ---

int WinmmMidiSystem::outputCount() { return static_cast<int>(midiOutGetNumDevs()); }

std::string WinmmMidiSystem::outputName(int device) {
  MIDIOUTCAPSA caps{};
  if (midiOutGetDevCapsA(static_cast<UINT_PTR>(device), &caps, sizeof caps) != MMSYSERR_NOERROR) return {};
  return productName(caps.szPname);
}

Handle WinmmMidiSystem::openOutput(int device) {
  HMIDIOUT out = nullptr;
  const UINT id = device == kDefaultOutput ? MIDI_MAPPER : static_cast<UINT>(device);
  if (midiOutOpen(&out, id, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return 0;
  return reinterpret_cast<Handle>(out);
}

void WinmmMidiSystem::sendShort(Handle out, std::uint32_t message) { midiOutShortMsg(outHandle(out), message); }

Result WinmmMidiSystem::sendLong(Handle out, const std::uint8_t* data, std::size_t size, LongStep* failedStep) {
  auto failed = [failedStep](LongStep step, MMRESULT result) {
    if (failedStep) *failedStep = step;
    return static_cast<Result>(result);
  };
  MIDIHDR header{};
  header.lpData = reinterpret_cast<LPSTR>(const_cast<std::uint8_t*>(data));
  header.dwBufferLength = static_cast<DWORD>(size);
  header.dwBytesRecorded = static_cast<DWORD>(size);

  MMRESULT result = midiOutPrepareHeader(outHandle(out), &header, sizeof header);
  if (result != MMSYSERR_NOERROR) return failed(LongStep::Prepare, result);

  result = midiOutLongMsg(outHandle(out), &header, sizeof header);
  if (result != MMSYSERR_NOERROR) {
    // The driver never took the header; release it so no prepared header
    // outlives the caller's bytes.
    midiOutUnprepareHeader(outHandle(out), &header, sizeof header);
    return failed(LongStep::Send, result);
  }

  result = unprepareWhenDone(outHandle(out), header);
  if (result != MMSYSERR_NOERROR) return failed(LongStep::Unprepare, result);
  return kOk;
}

std::string WinmmMidiSystem::errorText(Result code) {
  char text[128] = {};
  if (midiOutGetErrorTextA(code, text, sizeof text) != MMSYSERR_NOERROR) return "MIDI error " + std::to_string(code);
  return productName(text);
}

void WinmmMidiSystem::resetOutput(Handle out) { midiOutReset(outHandle(out)); }
void WinmmMidiSystem::closeOutput(Handle out) { midiOutClose(outHandle(out)); }

// --- input ---

int WinmmMidiSystem::inputCount() { return static_cast<int>(midiInGetNumDevs()); }

std::string WinmmMidiSystem::inputName(int device) {
  MIDIINCAPSA caps{};
  if (midiInGetDevCapsA(static_cast<UINT_PTR>(device), &caps, sizeof caps) != MMSYSERR_NOERROR) return {};
  return productName(caps.szPname);
}

Handle WinmmMidiSystem::openInput(int device, InputCallback callback) {
  // The listener must exist before the open: the driver announces the open
  // through the callback before midiInOpen returns.
  auto listener = std::make_unique<InputListener>(InputListener{std::move(callback)});
  HMIDIIN in = nullptr;
  const MMRESULT result = midiInOpen(&in, static_cast<UINT>(device), reinterpret_cast<DWORD_PTR>(&inputProc),
                                     reinterpret_cast<DWORD_PTR>(listener.get()), CALLBACK_FUNCTION);
  if (result != MMSYSERR_NOERROR || in == nullptr) return 0;
  const Handle handle = reinterpret_cast<Handle>(in);
  std::lock_guard<std::mutex> lock(listenersLock_);
  listeners_[handle] = std::move(listener);
  return handle;
}

void WinmmMidiSystem::startInput(Handle in) { midiInStart(inHandle(in)); }
void WinmmMidiSystem::stopInput(Handle in) { midiInStop(inHandle(in)); }
void WinmmMidiSystem::resetInput(Handle in) { midiInReset(inHandle(in)); }

void WinmmMidiSystem::closeInput(Handle in) {
  // After midiInClose returns the driver calls no more, so only then may the
  // listener go.
  if (midiInClose(inHandle(in)) != MMSYSERR_NOERROR) return;
  std::lock_guard<std::mutex> lock(listenersLock_);
  listeners_.erase(in);
}

// --- clock ---

std::uint32_t WinmmMidiSystem::now() { return timeGetTime(); }

void WinmmMidiSystem::beginPreciseTiming() {
  if (timeBeginPeriod(1) == TIMERR_NOERROR) ++preciseTimingDepth_;
}

void WinmmMidiSystem::endPreciseTiming() {
  if (preciseTimingDepth_ == 0) return;
  timeEndPeriod(1);
  --preciseTimingDepth_;
}

}  // namespace qz::midi
