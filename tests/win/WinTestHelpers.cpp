/*
 * Provides scratch folders, whole-file access, temporary environment changes and polling for the
 * tests. Narrow text is UTF-8 here and is widened before it reaches a path name or the
 * environment.
 */
#include "WinTestHelpers.h"

#include <windows.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "platform/Platform.h"
#include "platform/win32/Shared.h"

namespace fs = std::filesystem;

namespace vude::wintest {

fs::path freshFolder(const std::string& tag) {
  static int n = 0;
  // The process id and a counter keep names apart, as in "4120-2" for the second folder of process
  // 4120.
  fs::path dir = platform::tempFolder() /
                 fs::path(platform::widen("vude test " + tag + " O'Brien 方案 " +
                                          std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++n)));
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  return dir;
}

std::string slurp(const fs::path& file) {
  // A file that cannot be opened reads as empty, which lets callers poll for one not yet written.
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void put(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

EnvGuard::EnvGuard(const char* name, const char* value) : name_(name) {
  std::wstring w = platform::envW(platform::widen(name).c_str());
  // A variable that was set but empty counts as unset, so the destructor removes it.
  had_ = !w.empty();
  old_ = platform::narrow(w);
  ::SetEnvironmentVariableW(platform::widen(name).c_str(), value ? platform::widen(value).c_str() : nullptr);
}

EnvGuard::~EnvGuard() {
  ::SetEnvironmentVariableW(platform::widen(name_).c_str(), had_ ? platform::widen(old_).c_str() : nullptr);
}

fs::path envPath(const char* name) { return fs::path(platform::envW(platform::widen(name).c_str())); }

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // The condition is tried before the clock, so it runs at least once even with a zero limit.
    if (done()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string utf8(const wchar_t* text) { return platform::narrow(text); }

fs::path selfProgram() { return platform::programFile(); }

}  // namespace vude::wintest
