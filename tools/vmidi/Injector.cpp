// The device's own thread: follows the injection file and delivers each new
// line "<input device> <hex message>" as a received message.

#include <cstdlib>
#include <string>

#include "Vmidi.h"

namespace vmidi {

namespace {

constexpr DWORD kPollMs = 2;

HANDLE thread = nullptr;
volatile LONG stopping = 0;

void handleLine(const std::string& line) {
  const char* text = line.c_str();
  while (*text == ' ' || *text == '\t') ++text;
  if (*text == '\0' || *text == '#') return;
  char* end = nullptr;
  const unsigned long device = std::strtoul(text, &end, 10);
  char* messageEnd = nullptr;
  const unsigned long message = end != text ? std::strtoul(end, &messageEnd, 16) : 0;
  if (end == text || messageEnd == end) {
    logLine("inject-bad \"%s\"", line.c_str());
    return;
  }
  deliverInjected(static_cast<unsigned>(device), static_cast<DWORD>(message));
}

// Hands over every complete line of pending and keeps the unfinished rest.
void handleLines(std::string& pending) {
  std::size_t start = 0;
  for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = pending.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    handleLine(line);
  }
  pending.erase(0, start);
}

DWORD WINAPI follow(void*) {
  HANDLE file = INVALID_HANDLE_VALUE;
  std::string pending;
  while (!stopping) {
    if (file == INVALID_HANDLE_VALUE) file = openShared(settings().injectPath, GENERIC_READ, OPEN_EXISTING);
    char chunk[512];
    DWORD got = 0;
    if (file != INVALID_HANDLE_VALUE && ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) {
      pending.append(chunk, got);
      handleLines(pending);
      continue;
    }
    Sleep(kPollMs);
  }
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return 0;
}

}  // namespace

void startInjector() {
  if (thread || settings().injectPath.empty()) return;
  thread = CreateThread(nullptr, 0, follow, nullptr, 0, nullptr);
}

// At unload the thread may not be waited for (the loader lock is held); it
// sees the flag or ends with the process.
void stopInjector() { InterlockedExchange(&stopping, 1); }

}  // namespace vmidi
