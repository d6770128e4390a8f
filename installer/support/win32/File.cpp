#include "../File.h"

#include "../Exception.h"

#include <windows.h>

namespace support {

namespace {

HANDLE native(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

void File::open(const String& path, FileMode mode) {
  close();
  DWORD access = mode == FileMode::Read ? GENERIC_READ : GENERIC_WRITE;
  DWORD disposition = mode == FileMode::Write ? CREATE_ALWAYS : OPEN_EXISTING;
  HANDLE handle = CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw Exception("Unable to open file.");
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  path_ = path;
  if (mode == FileMode::Append && SetFilePointer(handle, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER &&
      GetLastError() != NO_ERROR) {
    close();
    throw Exception("Unable to open file.");
  }
}

void File::close() {
  if (isOpen()) CloseHandle(native(handle_));
  handle_ = kNoHandle;
}

long File::readSome(void* buffer, std::size_t size) {
  DWORD got = 0;
  if (!isOpen() || !ReadFile(native(handle_), buffer, static_cast<DWORD>(size), &got, nullptr)) return -1;
  return static_cast<long>(got);
}

void File::write(const void* buffer, std::size_t size) {
  DWORD put = 0;
  if (!isOpen() || !WriteFile(native(handle_), buffer, static_cast<DWORD>(size), &put, nullptr) ||
      put != size)
    throw Exception("Error writing to file.");
}

std::int64_t File::size() const {
  LARGE_INTEGER size;
  if (!isOpen() || !GetFileSizeEx(native(handle_), &size)) return -1;
  return size.QuadPart;
}

void File::seek(std::int64_t position) {
  LARGE_INTEGER to;
  to.QuadPart = position;
  if (!isOpen() || position < 0 || !SetFilePointerEx(native(handle_), to, nullptr, FILE_BEGIN))
    throw Exception("Error reading from file.");
}

std::int64_t File::position() const {
  LARGE_INTEGER zero, now;
  zero.QuadPart = 0;
  if (!isOpen() || !SetFilePointerEx(native(handle_), zero, &now, FILE_CURRENT)) return -1;
  return now.QuadPart;
}

bool File::setWriteTime(const FileTime& time) {
  SYSTEMTIME parts = {};
  parts.wDay = static_cast<WORD>(time.day);
  parts.wMonth = static_cast<WORD>(time.monthField - 1);
  parts.wYear = static_cast<WORD>(time.year);
  parts.wHour = static_cast<WORD>(time.hour);
  parts.wMinute = static_cast<WORD>(time.minute);
  parts.wSecond = static_cast<WORD>(time.second);
  FILETIME written;
  if (!isOpen() || !SystemTimeToFileTime(&parts, &written)) return false;
  return SetFileTime(native(handle_), nullptr, nullptr, &written) != 0;
}

}  // namespace support
