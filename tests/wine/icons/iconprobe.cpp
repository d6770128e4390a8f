// Test tool: tells whether the icons the system shows for Quenzel are the
// pictures of our .ico files. Each icon is drawn with DrawIconEx at its size
// on the same background, and the drawings are compared pixel by pixel.
//   iconprobe class TITLE PROGRAM.ICO     the class icons (large and small)
//                                         of the window titled TITLE
//   iconprobe file PATH INDEX FILE.ICO    icon INDEX of PATH, as ExtractIconEx
//                                         gives it (large and small)
//   iconprobe count PATH                  prints how many icons PATH holds
// Prints one line per comparison and ends with 0 when every picture matched.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Neither of our pictures uses it, so what the icon leaves uncovered shows.
constexpr COLORREF kBackground = RGB(255, 0, 255);

std::vector<DWORD> drawing(HICON icon, int size) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, size, size};
  HBRUSH back = CreateSolidBrush(kBackground);
  FillRect(dc, &all, back);
  DeleteObject(back);
  DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  GdiFlush();
  const auto* pixels = static_cast<const DWORD*>(bits);
  std::vector<DWORD> out(pixels, pixels + size * size);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  for (DWORD& p : out) p &= 0xFFFFFF;
  return out;
}

HICON fromIcoFile(const char* path, int size) {
  return static_cast<HICON>(LoadImageA(nullptr, path, IMAGE_ICON, size, size, LR_LOADFROMFILE));
}

// Compares `shown` with the image of `icoFile` at `size`; prints the verdict.
bool samePicture(const char* what, HICON shown, const char* icoFile, int size) {
  HICON ours = fromIcoFile(icoFile, size);
  if (!shown || !ours) {
    std::printf("%s: %s\n", what, !shown ? "no icon" : "the .ico file does not load");
    return false;
  }
  std::vector<DWORD> a = drawing(shown, size), b = drawing(ours, size);
  int differing = 0;
  for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
  DestroyIcon(ours);
  if (differing) {
    std::printf("%s: %d of %d pixels differ from %s at %d pixels\n", what, differing, size * size, icoFile, size);
    return false;
  }
  std::printf("%s: the picture of %s at %d pixels\n", what, icoFile, size);
  return true;
}

int classIcons(const char* title, const char* icoFile) {
  HWND window = FindWindowA(nullptr, title);
  if (!window) {
    std::printf("no window titled \"%s\"\n", title);
    return 2;
  }
  auto large = reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICON));
  auto small = reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICONSM));
  bool ok = samePicture("class icon", large, icoFile, GetSystemMetrics(SM_CXICON));
  ok = samePicture("small class icon", small, icoFile, GetSystemMetrics(SM_CXSMICON)) && ok;
  return ok ? 0 : 1;
}

int fileIcons(const char* path, int index, const char* icoFile) {
  HICON large = nullptr, small = nullptr;
  UINT got = ExtractIconExA(path, index, &large, &small, 1);
  if (got == 0) {
    std::printf("no icon %d in %s\n", index, path);
    return 1;
  }
  bool ok = samePicture("icon", large, icoFile, GetSystemMetrics(SM_CXICON));
  ok = samePicture("small icon", small, icoFile, GetSystemMetrics(SM_CXSMICON)) && ok;
  if (large) DestroyIcon(large);
  if (small) DestroyIcon(small);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && lstrcmpA(argv[1], "class") == 0) return classIcons(argv[2], argv[3]);
  if (argc == 5 && lstrcmpA(argv[1], "file") == 0) return fileIcons(argv[2], std::atoi(argv[3]), argv[4]);
  if (argc == 3 && lstrcmpA(argv[1], "count") == 0) {
    std::printf("%u\n", ExtractIconExA(argv[2], -1, nullptr, nullptr, 0));
    return 0;
  }
  std::fprintf(stderr, "usage: iconprobe class TITLE ICO | file PATH INDEX ICO | count PATH\n");
  return 2;
}
