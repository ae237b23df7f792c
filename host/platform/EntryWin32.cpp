// The program's entry on Windows. Compiled into each program rather than
// into the host library, so that a test program can have its own.
#if defined(_WIN32)

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/win32/Shared.h"

// The system's entry for a program linked with -municode: the arguments
// arrive as UTF-16 and go on as UTF-8.
extern "C" int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> store;
  store.reserve(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) store.push_back(vude::platform::narrow(argv[i]));
  std::vector<char*> args;
  for (auto& a : store) args.push_back(a.data());
  args.push_back(nullptr);
  return programMain(argc, args.data());
}

#endif
