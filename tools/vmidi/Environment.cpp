#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Vmidi.h"

namespace vmidi {

namespace {

Settings loaded;
CRITICAL_SECTION stateLock;
HANDLE logFile = INVALID_HANDLE_VALUE;
LARGE_INTEGER counterFrequency;

std::string variable(const char* name, bool* present = nullptr) {
  char value[4096];
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  if (present) *present = length > 0 && length < sizeof value;
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

// "A;B;C", names cut to what a capabilities record holds; "none" is no device.
std::vector<std::string> deviceList(const char* name, const char* fallback) {
  bool present = false;
  std::string value = variable(name, &present);
  if (!present) value = fallback;
  std::vector<std::string> names;
  if (value == "none" || value.empty()) return names;
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t end = value.find(';', start);
    if (end == std::string::npos) end = value.size();
    std::string device = value.substr(start, end - start);
    if (!device.empty()) names.push_back(device.substr(0, MAXPNAMELEN - 1));
    start = end + 1;
  }
  return names;
}

// "step[:code]" with step prepare, send or unprepare.
void parseFailure(const std::string& value) {
  const std::string step = value.substr(0, value.find(':'));
  if (step == "prepare") loaded.failStep = LongStep::Prepare;
  if (step == "send") loaded.failStep = LongStep::Send;
  if (step == "unprepare") loaded.failStep = LongStep::Unprepare;
  const std::size_t colon = value.find(':');
  if (colon != std::string::npos)
    loaded.failCode = static_cast<MMRESULT>(std::strtoul(value.c_str() + colon + 1, nullptr, 10));
}

std::wstring widen(const std::string& text) {
  std::wstring wide(text.size() + 1, L'\0');
  const int length =
      MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
  wide.resize(length > 0 ? length - 1 : 0);
  return wide;
}

}  // namespace

const Settings& settings() { return loaded; }

void loadSettings() {
  InitializeCriticalSection(&stateLock);
  QueryPerformanceFrequency(&counterFrequency);
  loaded.outputs = deviceList("QZ_VMIDI_OUTPUTS", "Virtual MIDI Out");
  loaded.inputs = deviceList("QZ_VMIDI_INPUTS", "none");
  loaded.logPath = variable("QZ_VMIDI_LOG");
  loaded.injectPath = variable("QZ_VMIDI_INJECT");
  parseFailure(variable("QZ_VMIDI_FAIL"));
  loaded.longMessageMs = std::strtoul(variable("QZ_VMIDI_LONG_MS").c_str(), nullptr, 10);
  loaded.microsecondStamps = variable("QZ_VMIDI_STAMPS") == "us";
  loaded.wavePath = variable("QZ_VMIDI_WAVE");
  loaded.waveDevice = loaded.wavePath != "none";
  if (!loaded.waveDevice) loaded.wavePath.clear();
}

DWORD milliseconds() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  const LONGLONG frequency = counterFrequency.QuadPart;
  const LONGLONG ms = counter.QuadPart / frequency * 1000 + counter.QuadPart % frequency * 1000 / frequency;
  return static_cast<DWORD>(ms);
}

// The same clock in microseconds, for the log's finer stamps: its thousands
// are exactly milliseconds().
unsigned long long microseconds() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  const LONGLONG frequency = counterFrequency.QuadPart;
  return static_cast<unsigned long long>(counter.QuadPart / frequency * 1000000 +
                                         counter.QuadPart % frequency * 1000000 / frequency);
}

void lock() { EnterCriticalSection(&stateLock); }
void unlock() { LeaveCriticalSection(&stateLock); }

HANDLE openShared(const std::string& path, DWORD access, DWORD disposition) {
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  if (path.empty()) return INVALID_HANDLE_VALUE;
  if (path[0] != '/')
    return CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A Unix path: Wine names its Windows form; without Wine, Z: maps the root.
  typedef WCHAR*(CDECL * DosName)(const char*);
  auto dosName = reinterpret_cast<DosName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
  std::wstring windowsPath;
  if (WCHAR* name = dosName ? dosName(path.c_str()) : nullptr) {
    windowsPath = name;
    HeapFree(GetProcessHeap(), 0, name);
  } else {
    windowsPath = L"Z:" + widen(path);
    for (auto& ch : windowsPath)
      if (ch == L'/') ch = L'\\';
  }
  return CreateFileW(windowsPath.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

void openLog() { logFile = openShared(loaded.logPath, FILE_APPEND_DATA, OPEN_ALWAYS); }

void closeLog() {
  if (logFile != INVALID_HANDLE_VALUE) CloseHandle(logFile);
  logFile = INVALID_HANDLE_VALUE;
}

void logLine(const char* format, ...) {
  if (logFile == INVALID_HANDLE_VALUE) return;
  char line[4096];
  int length;
  if (loaded.microsecondStamps) {
    const unsigned long long us = microseconds();
    length = std::snprintf(line, sizeof line, "%lu.%03u ",
                           static_cast<unsigned long>(static_cast<DWORD>(us / 1000)),
                           static_cast<unsigned>(us % 1000));
  } else {
    length = std::snprintf(line, sizeof line, "%lu ", static_cast<unsigned long>(milliseconds()));
  }
  va_list args;
  va_start(args, format);
  const int text = std::vsnprintf(line + length, sizeof line - length - 1, format, args);
  va_end(args);
  length = text < 0 ? length : std::min<int>(length + text, sizeof line - 2);
  line[length++] = '\n';
  Locked hold;
  DWORD written = 0;
  WriteFile(logFile, line, static_cast<DWORD>(length), &written, nullptr);
}

}  // namespace vmidi
