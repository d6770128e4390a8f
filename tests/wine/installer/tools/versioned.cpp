// A DLL that only carries a version resource, built once per version the
// version-check test needs.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
