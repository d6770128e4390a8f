// runmarker: notes that it ran, with its command line and working folder, in
// C:\runmarker.log, so a test can tell which programs setup started and how.
#include <windows.h>

#include <cstdio>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int) {
  char folder[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof folder, folder);
  char program[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, program, sizeof program);
  std::FILE* log = std::fopen("C:\\runmarker.log", "ab");
  if (!log) return 1;
  std::fprintf(log, "program=%s|arguments=%s|folder=%s\n", program, arguments, folder);
  std::fclose(log);
  return 0;
}
