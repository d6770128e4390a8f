// A virtual sound card: one wave output device that plays the blocks written
// to it in real time, one after the other, and appends what it plays to a
// file as raw 16-bit points (QZ_VMIDI_WAVE), so a test hears what a program
// played live. A gap between blocks (the program too late) is played as
// silence, so the file keeps the card's time from its first block on; the
// log names when that block started ("wave-start").

#include <deque>

#include "Vmidi.h"

using namespace vmidi;

namespace {

struct WaveDevice {
  WAVEFORMATEX format{};
  HANDLE event = nullptr;
  HANDLE thread = nullptr;
  HANDLE file = INVALID_HANDLE_VALUE;
  std::deque<WAVEHDR*> queue;
  volatile bool stopping = false;
  bool started = false;
  DWORD startTime = 0;         // when the first block began to play
  ULONGLONG playedFrames = 0;  // frames played since then, silence included
};

WaveDevice* device = nullptr;

HWAVEOUT handleOf(WaveDevice* d) { return reinterpret_cast<HWAVEOUT>(d); }

void writeFile(WaveDevice& d, const void* data, DWORD bytes) {
  if (d.file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(d.file, data, bytes, &written, nullptr);
}

DWORD waitUntil(DWORD due) {
  for (;;) {
    const DWORD now = milliseconds();
    if (static_cast<LONG>(now - due) >= 0) return now;
    Sleep(1);
  }
}

DWORD WINAPI play(LPVOID parameter) {
  auto& d = *static_cast<WaveDevice*>(parameter);
  const DWORD frameBytes = d.format.nBlockAlign;
  const DWORD rate = d.format.nSamplesPerSec;
  while (!d.stopping) {
    WAVEHDR* header = nullptr;
    {
      Locked hold;
      if (!d.queue.empty()) header = d.queue.front();
    }
    if (!header) {
      Sleep(1);
      continue;
    }
    if (!d.started) {
      d.started = true;
      d.startTime = milliseconds();
      logLine("wave-start rate=%lu", static_cast<unsigned long>(rate));
    }
    // The card's time has run on while nothing was queued: silence.
    const ULONGLONG due = static_cast<ULONGLONG>(milliseconds() - d.startTime) * rate / 1000;
    if (due > d.playedFrames + rate / 100) {
      const ULONGLONG gap = due - d.playedFrames;
      logLine("wave-gap frames=%lu", static_cast<unsigned long>(gap));
      static const char silence[4096] = {};
      for (ULONGLONG left = gap * frameBytes; left > 0;) {
        const DWORD n = static_cast<DWORD>(left < sizeof silence ? left : sizeof silence);
        writeFile(d, silence, n);
        left -= n;
      }
      d.playedFrames = due;
    }
    writeFile(d, header->lpData, header->dwBufferLength);
    d.playedFrames += header->dwBufferLength / frameBytes;
    waitUntil(d.startTime + static_cast<DWORD>(d.playedFrames * 1000 / rate));
    {
      Locked hold;
      if (!d.queue.empty() && d.queue.front() == header) {
        d.queue.pop_front();
        header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
      }
    }
    if (d.event) SetEvent(d.event);
  }
  return 0;
}

}  // namespace

extern "C" {

UINT WINAPI waveOutGetNumDevs(void) { return settings().waveDevice ? 1 : 0; }

MMRESULT WINAPI waveOutGetErrorTextA(MMRESULT code, LPSTR text, UINT size) {
  if (!text || size == 0) return MMSYSERR_INVALPARAM;
  const char* message = code == MMSYSERR_BADDEVICEID ? "No wave output device." : "Wave output error.";
  lstrcpynA(text, message, static_cast<int>(size));
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutOpen(LPHWAVEOUT result, UINT id, LPCWAVEFORMATEX format, DWORD_PTR callback, DWORD_PTR,
                            DWORD flags) {
  if (!settings().waveDevice) return MMSYSERR_BADDEVICEID;
  if (id != 0 && id != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
  if (!format || format->wFormatTag != WAVE_FORMAT_PCM || format->nBlockAlign == 0) return WAVERR_BADFORMAT;
  if (flags & WAVE_FORMAT_QUERY) return MMSYSERR_NOERROR;
  const DWORD type = flags & CALLBACK_TYPEMASK;
  if (type != CALLBACK_EVENT && type != CALLBACK_NULL) return MMSYSERR_NOTSUPPORTED;
  Locked hold;
  if (device) return MMSYSERR_ALLOCATED;
  device = new WaveDevice;
  device->format = *format;
  device->event = type == CALLBACK_EVENT ? reinterpret_cast<HANDLE>(callback) : nullptr;
  device->file = openShared(settings().wavePath, FILE_APPEND_DATA, OPEN_ALWAYS);
  device->thread = CreateThread(nullptr, 0, play, device, 0, nullptr);
  *result = handleOf(device);
  logLine("wave-open rate=%lu channels=%u bits=%u", static_cast<unsigned long>(format->nSamplesPerSec),
          static_cast<unsigned>(format->nChannels), static_cast<unsigned>(format->wBitsPerSample));
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutPrepareHeader(HWAVEOUT out, LPWAVEHDR header, UINT) {
  if (!device || out != handleOf(device)) return MMSYSERR_INVALHANDLE;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutUnprepareHeader(HWAVEOUT out, LPWAVEHDR header, UINT) {
  if (!device || out != handleOf(device)) return MMSYSERR_INVALHANDLE;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutWrite(HWAVEOUT out, LPWAVEHDR header, UINT) {
  Locked hold;
  if (!device || out != handleOf(device)) return MMSYSERR_INVALHANDLE;
  if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  device->queue.push_back(header);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutReset(HWAVEOUT out) {
  Locked hold;
  if (!device || out != handleOf(device)) return MMSYSERR_INVALHANDLE;
  for (WAVEHDR* header : device->queue) header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  device->queue.clear();
  if (device->event) SetEvent(device->event);
  logLine("wave-reset");
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutClose(HWAVEOUT out) {
  WaveDevice* closing = nullptr;
  {
    Locked hold;
    if (!device || out != handleOf(device)) return MMSYSERR_INVALHANDLE;
    if (!device->queue.empty()) return WAVERR_STILLPLAYING;
    closing = device;
    device = nullptr;
  }
  closing->stopping = true;
  WaitForSingleObject(closing->thread, INFINITE);
  CloseHandle(closing->thread);
  if (closing->file != INVALID_HANDLE_VALUE) CloseHandle(closing->file);
  logLine("wave-close");
  delete closing;
  return MMSYSERR_NOERROR;
}

}  // extern "C"
