// Output devices: open, short and long messages, reset and close, each logged.

#include <cstdio>
#include <cstring>
#include <string>

#include "Vmidi.h"

using namespace vmidi;

namespace {

constexpr UINT_PTR kOutHandleBase = 0x1000;
constexpr int kMaxOpen = 32;
constexpr int kMaxQueued = 16;

struct OutPort {
  bool open = false;
  int device = 0;                    // the device it plays on
  MIDIHDR* queued[kMaxQueued] = {};  // long messages not yet done
};
OutPort ports[kMaxOpen];

OutPort* portOf(HMIDIOUT handle) {
  const UINT_PTR value = reinterpret_cast<UINT_PTR>(handle);
  if (value <= kOutHandleBase || value > kOutHandleBase + kMaxOpen) return nullptr;
  OutPort& port = ports[value - kOutHandleBase - 1];
  return port.open ? &port : nullptr;
}

unsigned handleValue(HMIDIOUT handle) { return static_cast<unsigned>(reinterpret_cast<UINT_PTR>(handle)); }

MMRESULT invalid(const char* call, HMIDIOUT handle) {
  logLine("invalid-handle %s handle=%X", call, handleValue(handle));
  return MMSYSERR_INVALHANDLE;
}

// The failure a test asked for at this step, logged; 0 when none.
MMRESULT injectedFailure(LongStep step, const char* name, HMIDIOUT handle) {
  if (settings().failStep != step) return MMSYSERR_NOERROR;
  logLine("long-failed step=%s code=%u handle=%X", name, settings().failCode, handleValue(handle));
  return settings().failCode;
}

void markDone(MIDIHDR* header) { header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE; }

void forget(OutPort& port, MIDIHDR* header) {
  for (auto& slot : port.queued)
    if (slot == header) slot = nullptr;
}

bool enqueue(OutPort& port, MIDIHDR* header) {
  for (auto& slot : port.queued)
    if (!slot) {
      slot = header;
      return true;
    }
  return false;
}

std::string hexBytes(const MIDIHDR* header) {
  std::string text;
  char byte[4];
  for (DWORD i = 0; i < header->dwBufferLength; ++i) {
    std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X", static_cast<unsigned char>(header->lpData[i]));
    text += byte;
  }
  return text;
}

template <typename Caps>
MMRESULT fillCaps(UINT_PTR device, Caps* caps, UINT size, void (*setName)(Caps&, const std::string&)) {
  if (!caps) return MMSYSERR_INVALPARAM;
  const auto& outputs = settings().outputs;
  std::string name;
  if (device == static_cast<UINT_PTR>(MIDI_MAPPER))
    name = "Virtual MIDI Mapper";
  else if (device < outputs.size())
    name = outputs[device];
  else
    return MMSYSERR_BADDEVICEID;
  Caps filled{};
  filled.wMid = kUnmappedId;
  filled.wPid = kUnmappedId;
  filled.vDriverVersion = 0x0100;
  setName(filled, name);
  filled.wTechnology = MOD_MIDIPORT;
  filled.wChannelMask = 0xFFFF;
  std::memcpy(caps, &filled, size < sizeof filled ? size : sizeof filled);
  return MMSYSERR_NOERROR;
}

void setNameA(MIDIOUTCAPSA& caps, const std::string& name) {
  std::strncpy(caps.szPname, name.c_str(), MAXPNAMELEN - 1);
}

void setNameW(MIDIOUTCAPSW& caps, const std::string& name) {
  MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, caps.szPname, MAXPNAMELEN - 1);
}

const char* errorText(MMRESULT code) {
  switch (code) {
    case MMSYSERR_NOERROR:
      return "The operation completed successfully.";
    case MMSYSERR_ERROR:
      return "An unspecified error occurred in the virtual MIDI device.";
    case MMSYSERR_BADDEVICEID:
      return "The device number is out of range.";
    case MMSYSERR_ALLOCATED:
      return "The device is already in use.";
    case MMSYSERR_INVALHANDLE:
      return "The device handle is not valid.";
    case MMSYSERR_NOMEM:
      return "There is not enough memory for this operation.";
    case MMSYSERR_NOTSUPPORTED:
      return "The virtual MIDI device does not support this function.";
    case MMSYSERR_INVALFLAG:
      return "A flag passed to the function is not valid.";
    case MMSYSERR_INVALPARAM:
      return "A parameter passed to the function is not valid.";
    case MIDIERR_UNPREPARED:
      return "The header has not been prepared.";
    case MIDIERR_STILLPLAYING:
      return "The device is still playing a buffer.";
    case MIDIERR_NOTREADY:
      return "The MIDI port is busy; try again later.";
    case MIDIERR_NODEVICE:
      return "There is no MIDI device for this operation.";
    default:
      return nullptr;
  }
}

}  // namespace

extern "C" {

UINT WINAPI midiOutGetNumDevs(void) { return static_cast<UINT>(settings().outputs.size()); }

MMRESULT WINAPI midiOutGetDevCapsA(UINT_PTR device, LPMIDIOUTCAPSA caps, UINT size) {
  return fillCaps<MIDIOUTCAPSA>(device, caps, size, setNameA);
}

MMRESULT WINAPI midiOutGetDevCapsW(UINT_PTR device, LPMIDIOUTCAPSW caps, UINT size) {
  return fillCaps<MIDIOUTCAPSW>(device, caps, size, setNameW);
}

MMRESULT WINAPI midiOutGetErrorTextA(MMRESULT code, LPSTR text, UINT size) {
  const char* known = errorText(code);
  if (!text || size == 0) return MMSYSERR_INVALPARAM;
  if (!known) return MMSYSERR_BADERRNUM;
  std::strncpy(text, known, size - 1);
  text[size - 1] = '\0';
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiOutOpen(LPHMIDIOUT handle, UINT device, DWORD_PTR callback, DWORD_PTR, DWORD flags) {
  if (!handle) return MMSYSERR_INVALPARAM;
  *handle = nullptr;
  Locked hold;
  const bool mapper = device == static_cast<UINT>(MIDI_MAPPER);
  const char* requested = mapper ? "mapper" : nullptr;
  char number[16];
  if (!mapper) {
    std::snprintf(number, sizeof number, "%u", device);
    requested = number;
  }
  // The device answers no one: the programs it stands in for pass no callback.
  if ((flags & CALLBACK_TYPEMASK) != CALLBACK_NULL || callback) {
    logLine("out-open device=%s failed=%u", requested, MMSYSERR_NOTSUPPORTED);
    return MMSYSERR_NOTSUPPORTED;
  }
  const UINT real = mapper ? 0 : device;
  if (real >= settings().outputs.size()) {
    const MMRESULT result = mapper ? MIDIERR_NODEVICE : MMSYSERR_BADDEVICEID;
    logLine("out-open device=%s failed=%u", requested, result);
    return result;
  }
  for (int i = 0; i < kMaxOpen; ++i) {
    if (ports[i].open) continue;
    ports[i] = OutPort{};
    ports[i].open = true;
    ports[i].device = static_cast<int>(real);
    *handle = reinterpret_cast<HMIDIOUT>(kOutHandleBase + i + 1);
    logLine("out-open device=%s handle=%X name=\"%s\"", requested, handleValue(*handle),
            settings().outputs[real].c_str());
    return MMSYSERR_NOERROR;
  }
  logLine("out-open device=%s failed=%u", requested, MMSYSERR_NOMEM);
  return MMSYSERR_NOMEM;
}

MMRESULT WINAPI midiOutShortMsg(HMIDIOUT handle, DWORD message) {
  Locked hold;
  if (!portOf(handle)) return invalid("short", handle);
  logLine("short handle=%X %08lX", handleValue(handle), static_cast<unsigned long>(message));
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiOutPrepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size) {
  Locked hold;
  if (!portOf(handle)) return invalid("prepare", handle);
  if (!header || size < offsetof(MIDIHDR, dwOffset) || !header->lpData) return MMSYSERR_INVALPARAM;
  if (MMRESULT failure = injectedFailure(LongStep::Prepare, "prepare", handle)) return failure;
  header->dwFlags = (header->dwFlags & ~MHDR_DONE) | MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiOutLongMsg(HMIDIOUT handle, LPMIDIHDR header, UINT size) {
  Locked hold;
  OutPort* port = portOf(handle);
  if (!port) return invalid("long", handle);
  if (!header || size < offsetof(MIDIHDR, dwOffset)) return MMSYSERR_INVALPARAM;
  if (!(header->dwFlags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
  if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  if (MMRESULT failure = injectedFailure(LongStep::Send, "send", handle)) return failure;
  logLine("long handle=%X %s", handleValue(handle), hexBytes(header).c_str());
  header->dwFlags &= ~MHDR_DONE;
  if (settings().longMessageMs == 0 || !enqueue(*port, header)) {
    markDone(header);
    return MMSYSERR_NOERROR;
  }
  // The driver's field: when the bytes will have left.
  header->reserved = milliseconds() + settings().longMessageMs;
  header->dwFlags |= MHDR_INQUEUE;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiOutUnprepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size) {
  Locked hold;
  OutPort* port = portOf(handle);
  if (!port) return invalid("unprepare", handle);
  if (!header || size < offsetof(MIDIHDR, dwOffset)) return MMSYSERR_INVALPARAM;
  if (header->dwFlags & MHDR_INQUEUE) {
    if (static_cast<LONG>(milliseconds() - static_cast<DWORD>(header->reserved)) < 0)
      return MIDIERR_STILLPLAYING;
    forget(*port, header);
    markDone(header);
  }
  if (MMRESULT failure = injectedFailure(LongStep::Unprepare, "unprepare", handle)) return failure;
  header->dwFlags &= ~MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiOutReset(HMIDIOUT handle) {
  Locked hold;
  OutPort* port = portOf(handle);
  if (!port) return invalid("reset", handle);
  for (auto& header : port->queued)
    if (header) {
      markDone(header);
      header = nullptr;
    }
  logLine("out-reset handle=%X", handleValue(handle));
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiOutClose(HMIDIOUT handle) {
  Locked hold;
  OutPort* port = portOf(handle);
  if (!port) return invalid("close", handle);
  for (auto* header : port->queued)
    if (header) return MIDIERR_STILLPLAYING;
  port->open = false;
  logLine("out-close handle=%X", handleValue(handle));
  return MMSYSERR_NOERROR;
}

}  // extern "C"
