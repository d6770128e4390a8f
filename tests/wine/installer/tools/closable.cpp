// closable: a running program with a top-level window of class
// "QuenzelTestWindow"; asked to close, it notes that in C:\closable.log and
// ends.
#include <windows.h>

#include <cstdio>

namespace {

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    if (std::FILE* log = std::fopen("C:\\closable.log", "ab")) {
      std::fputs("asked to close\n", log);
      std::fclose(log);
    }
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "QuenzelTestWindow";
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  if (!RegisterClassA(&windowClass)) return 1;
  HWND window = CreateWindowA("QuenzelTestWindow", "Quenzel test program", WS_OVERLAPPEDWINDOW, 10, 10, 300,
                              120, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, show);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
