#pragma once
// The app window's identity on the Windows taskbar (TaskbarWin32.cpp).
#include "platform/win32/Shared.h"

#include <filesystem>
#include <string>

namespace vude::platform {

struct TaskbarIdentity {
  std::string appId;              // the program's AppUserModel id
  std::filesystem::path program;  // started, with no arguments, by a pin
  std::string name;               // shown for the pin
};

// Gives the window `identity`; false when the shell would not take it.
bool setTaskbarIdentity(HWND hwnd, const TaskbarIdentity& identity);

// Takes it off again, as the shell asks before such a window closes.
bool clearTaskbarIdentity(HWND hwnd);

}  // namespace vude::platform
