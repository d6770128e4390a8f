#pragma once
// Owners for the Win32 handles the tracker's window backend and the
// installer acquire, so that each acquire has one owner and no path out of a
// function (an early return, an exception) forgets a release. Handles that
// are deleted or closed get a UniqueHandle; pairs that must be undone in the
// same function (a DC borrowed from a window, a paint, an object selected
// into a DC) get a scope that undoes them when it ends. Declare scopes in
// the order the calls are made: they are undone in reverse, so an object is
// selected back out of a DC before the DC goes.
//
// Only code of a win32/ folder includes this header.
#include <windows.h>
#include <objbase.h>

#include "common/UniqueHandle.h"

namespace qz::win32 {

template <typename GdiHandle>
struct GdiObjectTraits {
  using Handle = GdiHandle;
  static Handle empty() { return nullptr; }
  static void release(Handle object) { DeleteObject(object); }
};
using OwnedFont = UniqueHandle<GdiObjectTraits<HFONT>>;
using OwnedBitmap = UniqueHandle<GdiObjectTraits<HBITMAP>>;
using OwnedBrush = UniqueHandle<GdiObjectTraits<HBRUSH>>;
using OwnedPen = UniqueHandle<GdiObjectTraits<HPEN>>;

// A DC made with CreateCompatibleDC.
struct MemoryDcTraits {
  using Handle = HDC;
  static Handle empty() { return nullptr; }
  static void release(Handle dc) { DeleteDC(dc); }
};
using MemoryDc = UniqueHandle<MemoryDcTraits>;

// A menu not attached to a window (a window destroys the menu bar it shows).
struct MenuTraits {
  using Handle = HMENU;
  static Handle empty() { return nullptr; }
  static void release(Handle menu) { DestroyMenu(menu); }
};
using OwnedMenu = UniqueHandle<MenuTraits>;

// A window of our own. Windows destroys the windows a window owns along with
// it, so an owned one may be gone already when this releases it.
struct WindowTraits {
  using Handle = HWND;
  static Handle empty() { return nullptr; }
  static void release(Handle window) {
    if (IsWindow(window)) DestroyWindow(window);
  }
};
using OwnedWindow = UniqueHandle<WindowTraits>;

// An event, thread, process, token, file or other kernel object whose
// "none" is null.
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle empty() { return nullptr; }
  static void release(Handle handle) { CloseHandle(handle); }
};
using KernelHandle = UniqueHandle<KernelHandleTraits>;

// One reference to a COM object.
template <typename Interface>
struct ComReferenceTraits {
  using Handle = Interface*;
  static Handle empty() { return nullptr; }
  static void release(Handle object) { object->Release(); }
};
template <typename Interface>
using ComPointer = UniqueHandle<ComReferenceTraits<Interface>>;

// Memory the shell allocated for the caller (an item id list, a path).
template <typename Pointer>
struct TaskMemoryTraits {
  using Handle = Pointer;
  static Handle empty() { return nullptr; }
  static void release(Handle memory) { CoTaskMemFree(memory); }
};
template <typename Pointer>
using TaskMemory = UniqueHandle<TaskMemoryTraits<Pointer>>;

// A window's DC (the screen's for a null window), given back at the end of
// the scope.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// A WM_PAINT's BeginPaint, ended with EndPaint at the end of the scope.
class PaintScope {
 public:
  explicit PaintScope(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  ~PaintScope() { EndPaint(window_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

  HDC dc() const { return dc_; }
  // The part of the window that needs painting.
  const RECT& area() const { return paint_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

// An object selected into a DC; the one it replaced is selected back at the
// end of the scope.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (previous_) SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace qz::win32
