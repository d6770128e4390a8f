// Test tool: tells whether the icons the system shows for Quenzel are the
// pictures of our .ico files.
//   iconprobe caption TITLE PROGRAM.ICO   the caption of the window titled
//                                         TITLE shows the small image of the
//                                         .ico (read from the screen: Wine
//                                         keeps another process's icons to
//                                         itself)
//   iconprobe file PATH INDEX FILE.ICO    icon INDEX of PATH is the .ico: as
//                                         the shell extracts it, and each of
//                                         its sizes as a program loads it
//   iconprobe count PATH                  prints how many icons PATH holds
// Prints one line per comparison and ends with 0 when every picture matched.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "toolkit/win32/Handles.h"

namespace {

using qz::UniqueHandle;
using qz::toolkit::win32::MemoryDc;
using qz::toolkit::win32::OwnedBitmap;
using qz::toolkit::win32::OwnedBrush;
using qz::toolkit::win32::SelectedObject;
using qz::toolkit::win32::WindowDc;

struct IconTraits {
  using Handle = HICON;
  static Handle empty() { return nullptr; }
  static void release(Handle icon) { DestroyIcon(icon); }
};
using OwnedIcon = UniqueHandle<IconTraits>;

struct LibraryTraits {
  using Handle = HMODULE;
  static Handle empty() { return nullptr; }
  static void release(Handle module) { FreeLibrary(module); }
};
using LoadedLibrary = UniqueHandle<LibraryTraits>;

// Neither of our pictures uses it, so what an icon leaves uncovered shows.
constexpr COLORREF kBackground = RGB(255, 0, 255);
constexpr int kSizes[] = {16, 32, 48};

// Pixels, top row first, as 0xAARRGGBB.
using Pixels = std::vector<DWORD>;

// What `draw` paints on a size x size picture, read back.
template <typename Draw>
Pixels painted(int width, int height, Draw draw) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  MemoryDc dc(CreateCompatibleDC(nullptr));
  OwnedBitmap bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  SelectedObject selected(dc.get(), bitmap.get());
  draw(dc.get());
  GdiFlush();
  const auto* first = static_cast<const DWORD*>(bits);
  return Pixels(first, first + width * height);
}

Pixels drawing(HICON icon, int size) {
  Pixels out = painted(size, size, [&](HDC dc) {
    RECT all{0, 0, size, size};
    OwnedBrush back(CreateSolidBrush(kBackground));
    FillRect(dc, &all, back.get());
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  });
  for (DWORD& p : out) p &= 0xFFFFFF;
  return out;
}

OwnedIcon fromIcoFile(const char* path, int size) {
  return OwnedIcon(static_cast<HICON>(
      LoadImageA(nullptr, path, IMAGE_ICON, size, size, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
}

bool report(const char* what, int differing, const char* icoFile, int size) {
  if (differing) {
    std::printf("%s: %d pixels differ from %s at %d pixels\n", what, differing, icoFile, size);
    return false;
  }
  std::printf("%s: the picture of %s at %d pixels\n", what, icoFile, size);
  return true;
}

// Compares `shown` with the image of `icoFile` at `size`, both drawn alike.
bool samePicture(const char* what, HICON shown, const char* icoFile, int size) {
  OwnedIcon ours = fromIcoFile(icoFile, size);
  if (!shown || !ours) {
    std::printf("%s: %s\n", what, !shown ? "no icon" : "the .ico file does not load");
    return false;
  }
  Pixels a = drawing(shown, size), b = drawing(ours.get(), size);
  int differing = 0;
  for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
  return report(what, differing, icoFile, size);
}

// The names of a program file's icon groups, in the order the shell counts
// them; a numbered one as "#1", which the resource functions take too.
BOOL CALLBACK addGroup(HMODULE, LPCSTR, LPSTR name, LONG_PTR groups) {
  std::string text = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : name;
  reinterpret_cast<std::vector<std::string>*>(groups)->push_back(text);
  return TRUE;
}

int fileIcons(const char* path, int index, const char* icoFile) {
  HICON extracted = nullptr;
  if (ExtractIconExA(path, index, &extracted, nullptr, 1) == 0) {
    std::printf("no icon %d in %s\n", index, path);
    return 1;
  }
  OwnedIcon large(extracted);
  bool ok = samePicture("icon as the shell extracts it", large.get(), icoFile, GetSystemMetrics(SM_CXICON));
  LoadedLibrary module(LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE));
  std::vector<std::string> groups;
  if (module) EnumResourceNamesA(module.get(), RT_GROUP_ICON, addGroup, reinterpret_cast<LONG_PTR>(&groups));
  if (index < 0 || index >= static_cast<int>(groups.size())) {
    std::printf("no icon group %d in %s\n", index, path);
    return 1;
  }
  for (int size : kSizes) {
    OwnedIcon image(static_cast<HICON>(LoadImageA(
        module.get(), groups[static_cast<std::size_t>(index)].c_str(), IMAGE_ICON, size, size, 0)));
    ok = samePicture("icon image", image.get(), icoFile, size) && ok;
  }
  return ok ? 0 : 1;
}

// The small image of `icoFile` where the window's caption shows its icon:
// its opaque pixels are looked for near the window's top left corner.
int captionIcon(const char* title, const char* icoFile) {
  HWND window = FindWindowA(nullptr, title);
  if (!window) {
    std::printf("no window titled \"%s\"\n", title);
    return 2;
  }
  const int size = GetSystemMetrics(SM_CXSMICON);
  OwnedIcon ours = fromIcoFile(icoFile, size);
  ICONINFO parts{};
  if (!ours || !GetIconInfo(ours.get(), &parts)) {
    std::printf("the .ico file does not load\n");
    return 1;
  }
  // GetIconInfo hands out copies of the icon's two bitmaps.
  OwnedBitmap colour(parts.hbmColor), mask(parts.hbmMask);
  if (!colour) {
    std::printf("the .ico file does not load\n");
    return 1;
  }
  // The colours with their alpha, as the file holds them.
  Pixels image = painted(size, size, [&](HDC dc) {
    MemoryDc source(CreateCompatibleDC(dc));
    SelectedObject selected(source.get(), colour.get());
    BitBlt(dc, 0, 0, size, size, source.get(), 0, 0, SRCCOPY);
  });

  RECT frame;
  GetWindowRect(window, &frame);
  const int areaWidth = 3 * size, areaHeight = 2 * size;
  Pixels screen = painted(areaWidth, areaHeight, [&](HDC dc) {
    WindowDc desktop(nullptr);
    BitBlt(dc, 0, 0, areaWidth, areaHeight, desktop.get(), frame.left, frame.top, SRCCOPY);
  });
  int best = size * size;
  for (int dy = 0; dy + size <= areaHeight; ++dy) {
    for (int dx = 0; dx + size <= areaWidth; ++dx) {
      int differing = 0;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          DWORD ourPixel = image[static_cast<std::size_t>(y * size + x)];
          if (ourPixel >> 24 != 0xFF) continue;  // blended with the caption
          DWORD shown = screen[static_cast<std::size_t>((dy + y) * areaWidth + dx + x)];
          differing += (shown & 0xFFFFFF) != (ourPixel & 0xFFFFFF);
        }
      }
      if (differing < best) best = differing;
    }
  }
  return report("the caption's icon", best, icoFile, size) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && lstrcmpA(argv[1], "caption") == 0) return captionIcon(argv[2], argv[3]);
  if (argc == 5 && lstrcmpA(argv[1], "file") == 0) return fileIcons(argv[2], std::atoi(argv[3]), argv[4]);
  if (argc == 3 && lstrcmpA(argv[1], "count") == 0) {
    std::printf("%u\n", ExtractIconExA(argv[2], -1, nullptr, nullptr, 0));
    return 0;
  }
  std::fprintf(stderr, "usage: iconprobe caption TITLE ICO | file PATH INDEX ICO | count PATH\n");
  return 2;
}
