// Loading and unloading, and the clock.

#include "Vmidi.h"

using namespace vmidi;

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    loadSettings();
    openLog();
    logLine("load outputs=%u inputs=%u", static_cast<unsigned>(settings().outputs.size()),
            static_cast<unsigned>(settings().inputs.size()));
  } else if (reason == DLL_PROCESS_DETACH) {
    stopInjector();
    logLine("unload");
    closeLog();
  }
  return TRUE;
}

DWORD WINAPI timeGetTime(void) { return milliseconds(); }

// The clock is always precise to the millisecond; requests are only checked
// and logged so a test sees that a timed mode asked for it.
MMRESULT WINAPI timeBeginPeriod(UINT period) {
  if (period < 1) return TIMERR_NOCANDO;
  logLine("period-begin %u", period);
  return TIMERR_NOERROR;
}

MMRESULT WINAPI timeEndPeriod(UINT period) {
  if (period < 1) return TIMERR_NOCANDO;
  logLine("period-end %u", period);
  return TIMERR_NOERROR;
}

MMRESULT WINAPI timeGetDevCaps(LPTIMECAPS caps, UINT size) {
  if (!caps || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  caps->wPeriodMin = 1;
  caps->wPeriodMax = 1000000;
  return TIMERR_NOERROR;
}

}  // extern "C"
