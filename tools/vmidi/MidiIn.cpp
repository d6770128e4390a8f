// Input devices: open with a function callback, start, stop, reset, close, and
// delivery of injected messages on the device's own thread.

#include <cstdio>
#include <cstring>
#include <string>

#include "Vmidi.h"

using namespace vmidi;

namespace {

constexpr UINT_PTR kInHandleBase = 0x2000;
constexpr int kMaxOpen = 16;

struct InPort {
  bool open = false;
  bool started = false;
  unsigned device = 0;
  DWORD_PTR callback = 0;
  DWORD_PTR instance = 0;
  DWORD startTime = 0;
};
InPort ports[kMaxOpen];

HMIDIIN handleOf(int index) { return reinterpret_cast<HMIDIIN>(kInHandleBase + index + 1); }
unsigned handleValue(HMIDIIN handle) { return static_cast<unsigned>(reinterpret_cast<UINT_PTR>(handle)); }

InPort* portOf(HMIDIIN handle) {
  const UINT_PTR value = reinterpret_cast<UINT_PTR>(handle);
  if (value <= kInHandleBase || value > kInHandleBase + kMaxOpen) return nullptr;
  InPort& port = ports[value - kInHandleBase - 1];
  return port.open ? &port : nullptr;
}

MMRESULT invalid(const char* call, HMIDIIN handle) {
  logLine("invalid-handle %s handle=%X", call, handleValue(handle));
  return MMSYSERR_INVALHANDLE;
}

// Called with the lock held, so a close on another thread waits until the
// program's callback has returned: no call ever follows midiInClose.
void callBack(HMIDIIN handle, const InPort& port, UINT code, DWORD_PTR param1, DWORD_PTR param2) {
  auto function = reinterpret_cast<LPDRVCALLBACK>(port.callback);
  function(reinterpret_cast<HDRVR>(handle), code, port.instance, param1, param2);
}

void setNameA(MIDIINCAPSA& caps, const std::string& name) {
  std::strncpy(caps.szPname, name.c_str(), MAXPNAMELEN - 1);
}

void setNameW(MIDIINCAPSW& caps, const std::string& name) {
  MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, caps.szPname, MAXPNAMELEN - 1);
}

template <typename Caps>
MMRESULT fillCaps(UINT_PTR device, Caps* caps, UINT size, void (*setName)(Caps&, const std::string&)) {
  if (!caps) return MMSYSERR_INVALPARAM;
  if (device >= settings().inputs.size()) return MMSYSERR_BADDEVICEID;
  Caps filled{};
  filled.wMid = kUnmappedId;
  filled.wPid = kUnmappedId;
  filled.vDriverVersion = 0x0100;
  setName(filled, settings().inputs[device]);
  std::memcpy(caps, &filled, size < sizeof filled ? size : sizeof filled);
  return MMSYSERR_NOERROR;
}

}  // namespace

namespace vmidi {

bool deliverInjected(unsigned device, DWORD message) {
  Locked hold;
  for (int i = 0; i < kMaxOpen; ++i) {
    InPort& port = ports[i];
    if (!port.open || port.device != device) continue;
    if (!port.started) break;
    logLine("in-data device=%u handle=%X %08lX", device, handleValue(handleOf(i)),
            static_cast<unsigned long>(message));
    callBack(handleOf(i), port, MIM_DATA, message, milliseconds() - port.startTime);
    return true;
  }
  logLine("in-drop device=%u %08lX", device, static_cast<unsigned long>(message));
  return false;
}

}  // namespace vmidi

extern "C" {

UINT WINAPI midiInGetNumDevs(void) { return static_cast<UINT>(settings().inputs.size()); }

MMRESULT WINAPI midiInGetDevCapsA(UINT_PTR device, LPMIDIINCAPSA caps, UINT size) {
  return fillCaps<MIDIINCAPSA>(device, caps, size, setNameA);
}

MMRESULT WINAPI midiInGetDevCapsW(UINT_PTR device, LPMIDIINCAPSW caps, UINT size) {
  return fillCaps<MIDIINCAPSW>(device, caps, size, setNameW);
}

MMRESULT WINAPI midiInOpen(LPHMIDIIN handle, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                           DWORD flags) {
  if (!handle) return MMSYSERR_INVALPARAM;
  *handle = nullptr;
  Locked hold;
  const DWORD type = flags & CALLBACK_TYPEMASK;
  if (type != CALLBACK_NULL && type != CALLBACK_FUNCTION) {
    logLine("in-open device=%u failed=%u", device, MMSYSERR_NOTSUPPORTED);
    return MMSYSERR_NOTSUPPORTED;
  }
  if (device >= settings().inputs.size()) {
    logLine("in-open device=%u failed=%u", device, MMSYSERR_BADDEVICEID);
    return MMSYSERR_BADDEVICEID;
  }
  for (int i = 0; i < kMaxOpen; ++i) {
    InPort& port = ports[i];
    if (port.open) continue;
    port = InPort{};
    port.open = true;
    port.device = device;
    port.callback = type == CALLBACK_FUNCTION ? callback : 0;
    port.instance = instance;
    *handle = handleOf(i);
    logLine("in-open device=%u handle=%X name=\"%s\"", device, handleValue(*handle),
            settings().inputs[device].c_str());
    if (port.callback) callBack(*handle, port, MIM_OPEN, 0, 0);
    startInjector();
    return MMSYSERR_NOERROR;
  }
  logLine("in-open device=%u failed=%u", device, MMSYSERR_NOMEM);
  return MMSYSERR_NOMEM;
}

MMRESULT WINAPI midiInStart(HMIDIIN handle) {
  Locked hold;
  InPort* port = portOf(handle);
  if (!port) return invalid("in-start", handle);
  port->started = true;
  port->startTime = milliseconds();
  logLine("in-start handle=%X", handleValue(handle));
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiInStop(HMIDIIN handle) {
  Locked hold;
  InPort* port = portOf(handle);
  if (!port) return invalid("in-stop", handle);
  port->started = false;
  logLine("in-stop handle=%X", handleValue(handle));
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiInReset(HMIDIIN handle) {
  Locked hold;
  InPort* port = portOf(handle);
  if (!port) return invalid("in-reset", handle);
  port->started = false;
  logLine("in-reset handle=%X", handleValue(handle));
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiInClose(HMIDIIN handle) {
  Locked hold;
  InPort* port = portOf(handle);
  if (!port) return invalid("in-close", handle);
  logLine("in-close handle=%X", handleValue(handle));
  if (port->callback) callBack(handle, *port, MIM_CLOSE, 0, 0);
  port->open = false;
  return MMSYSERR_NOERROR;
}

}  // extern "C"
