#include "../Exception.h"

#include <windows.h>

namespace support {

void Exception::show() const {
  HWND owner = GetLastActivePopup(GetActiveWindow());
  MessageBoxA(owner, message_.c_str(), kErrorTitle, MB_OK | MB_ICONERROR);
}

}  // namespace support
