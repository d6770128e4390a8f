#pragma once
// Owners for the Win32 handles the installer and the uninstaller acquire, so
// that each acquire has one owner and no path out of a function (an early
// return, an exception) forgets a release. Handles that are deleted or
// closed get a UniqueHandle; pairs that must be undone in the same function
// (a paint, an object selected into a DC) get a scope that undoes them when
// it ends. Declare scopes in the order the calls are made: they are undone in
// reverse, so an object is selected back out of a DC before the DC goes.
#include <windows.h>
#include <objbase.h>

#include "common/UniqueHandle.h"

namespace OrvLib {

using qz::UniqueHandle;

template <typename GdiHandle>
struct GdiObjectTraits {
  using Handle = GdiHandle;
  static Handle empty() { return nullptr; }
  static void release(Handle object) { DeleteObject(object); }
};
using OwnedBitmap = UniqueHandle<GdiObjectTraits<HBITMAP>>;
using OwnedPen = UniqueHandle<GdiObjectTraits<HPEN>>;

// A DC made with CreateCompatibleDC.
struct MemoryDcTraits {
  using Handle = HDC;
  static Handle empty() { return nullptr; }
  static void release(Handle dc) { DeleteDC(dc); }
};
using MemoryDc = UniqueHandle<MemoryDcTraits>;

// A window of our own, destroyed with its owner.
struct WindowTraits {
  using Handle = HWND;
  static Handle empty() { return nullptr; }
  static void release(Handle window) { DestroyWindow(window); }
};
using OwnedWindow = UniqueHandle<WindowTraits>;

// A process, token or other kernel object whose "none" is null.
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

// Memory the shell allocated for the caller (an item id list).
template <typename Pointer>
struct TaskMemoryTraits {
  using Handle = Pointer;
  static Handle empty() { return nullptr; }
  static void release(Handle memory) { CoTaskMemFree(memory); }
};
template <typename Pointer>
using TaskMemory = UniqueHandle<TaskMemoryTraits<Pointer>>;

// A WM_PAINT's BeginPaint, ended with EndPaint at the end of the scope.
class PaintScope {
 public:
  explicit PaintScope(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  ~PaintScope() { EndPaint(window_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

  HDC dc() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_ = {};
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

}  // namespace OrvLib
