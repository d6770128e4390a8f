#pragma once
// The virtual MIDI device: a stand-in for winmm.dll that Wine loads beside a
// program under test. Its devices come from environment variables, every
// device operation is written to a log with a millisecond time stamp, and
// input messages appended to a file are delivered through the program's
// callback like a driver would.

#define _WINMM_  // we define the winmm functions instead of importing them
#include <windows.h>
#include <mmsystem.h>

#include <string>
#include <vector>

namespace vmidi {

// Maker and product id of a device no maker registered.
constexpr WORD kUnmappedId = 0xFFFF;

enum class LongStep { None, Prepare, Send, Unprepare };

struct Settings {
  std::vector<std::string> outputs;
  std::vector<std::string> inputs;
  std::string logPath;
  std::string injectPath;
  LongStep failStep = LongStep::None;
  MMRESULT failCode = MMSYSERR_ERROR;
  DWORD longMessageMs = 0;         // how long a long message takes to leave
  bool microsecondStamps = false;  // log stamps with three decimals
  bool waveDevice = true;          // one wave output device
  std::string wavePath;            // where it appends what it plays
};

// Read once when the DLL is loaded; constant afterwards.
const Settings& settings();
void loadSettings();

// A real 1 ms clock, the one timeGetTime gives and the log stamps.
DWORD milliseconds();

// Every call that touches device state holds this lock; it is re-entrant, so a
// callback may call back into the device.
void lock();
void unlock();
struct Locked {
  Locked() { lock(); }
  ~Locked() { unlock(); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

// One log line: the time stamp, then the text; written at once, so a test
// reading the log while the program runs sees it.
void logLine(const char* format, ...);
void openLog();
void closeLog();

// Opens a file named by a Unix path (through Wine) or a Windows path.
HANDLE openShared(const std::string& path, DWORD access, DWORD disposition);

// Input side, for the injection thread.
bool deliverInjected(unsigned device, DWORD message);
void startInjector();
void stopInjector();

}  // namespace vmidi
