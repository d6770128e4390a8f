#include "WinmmMidiSystem.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstring>

#include "midi/LongMessageSender.h"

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

// The multimedia interface's long-message calls, as LongMessageSender uses them.
struct WinmmLongDriver {
  using Header = MIDIHDR;
  static constexpr Result kStillPlaying = MIDIERR_STILLPLAYING;

  static void describe(MIDIHDR& header, std::uint8_t* data, std::size_t size) {
    header.lpData = reinterpret_cast<LPSTR>(data);
    header.dwBufferLength = static_cast<DWORD>(size);
    header.dwBytesRecorded = static_cast<DWORD>(size);
  }
  Result prepare(Handle out, MIDIHDR& header) {
    return midiOutPrepareHeader(outHandle(out), &header, sizeof header);
  }
  Result send(Handle out, MIDIHDR& header) { return midiOutLongMsg(outHandle(out), &header, sizeof header); }
  Result unprepare(Handle out, MIDIHDR& header) {
    return midiOutUnprepareHeader(outHandle(out), &header, sizeof header);
  }
  void reset(Handle out) { midiOutReset(outHandle(out)); }
  std::uint32_t now() { return timeGetTime(); }
  void pause() { Sleep(1); }
};

}  // namespace

struct WinmmMidiSystem::LongMessages {
  WinmmLongDriver driver;
  LongMessageSender<WinmmLongDriver> sender{driver};
};

WinmmMidiSystem::WinmmMidiSystem() : longMessages_(std::make_unique<LongMessages>()) {}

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

void WinmmMidiSystem::sendShort(Handle out, ShortMessage message) {
  midiOutShortMsg(outHandle(out), message.packed());
}

Result WinmmMidiSystem::sendLong(Handle out, const std::uint8_t* data, std::size_t size,
                                 LongStep* failedStep) {
  return longMessages_->sender.send(out, data, size, failedStep);
}

std::string WinmmMidiSystem::errorText(Result code) {
  char text[128] = {};
  if (midiOutGetErrorTextA(code, text, sizeof text) != MMSYSERR_NOERROR)
    return "MIDI error " + std::to_string(code);
  return productName(text);
}

void WinmmMidiSystem::resetOutput(Handle out) { midiOutReset(outHandle(out)); }
void WinmmMidiSystem::closeOutput(Handle out) {
  // The close fails while the driver still holds a long message's header.
  longMessages_->sender.release(out);
  midiOutClose(outHandle(out));
}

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
