#pragma once
// What the host needs from the operating system. One implementation file per
// platform (PlatformPosix.cpp, ...); nothing outside this folder tests which
// system it runs on.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The program's own entry. Each platform file holds the system's real entry
// point, which calls this with the arguments as UTF-8 text.
int programMain(int argc, char** argv);

namespace vude::platform {

// Call first in main, before any thread starts: quit signals are then routed
// to onQuitRequest only, and a peer closing a socket never kills the process.
void initProcess();

// Runs `fn` (on a thread of its own) when the user or the system asks the
// program to end: SIGINT/SIGTERM/SIGHUP, or the console's close event.
void onQuitRequest(std::function<void()> fn);

// The running program's own path with symbolic links resolved; empty when the
// system cannot tell.
std::filesystem::path programFile();

// The value of an environment variable; "" when unset.
std::string env(const char* name);

// Per-user folders: machine-local application data (LOCALAPPDATA or the XDG
// data home), roaming settings and data (APPDATA or the XDG config home), and
// the user's documents folder.
std::filesystem::path localAppData();
std::filesystem::path roamingAppData();
std::filesystem::path documentsFolder();

// True when a window can be shown at all (a desktop session is present).
bool hasDisplay();

// Message box flags and answers, with the Win32 values the host uses.
inline constexpr unsigned kMbOk = 0x00;
inline constexpr unsigned kMbOkCancel = 0x01;
inline constexpr unsigned kMbYesNo = 0x04;
inline constexpr unsigned kMbIconError = 0x10;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kMbIconWarning = 0x30;
inline constexpr unsigned kMbIconInfo = 0x40;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// The answer a message box counts as when it cannot be shown: OK for a
// plain notice, Cancel / No for a question.
inline int safeAnswer(unsigned flags) {
  switch (flags & 0x0F) {
    case kMbOkCancel: return kIdCancel;
    case kMbYesNo: return kIdNo;
    default: return kIdOk;
  }
}

// A modal message box captioned with the product's display name; returns the
// button pressed (kIdOk, kIdCancel, kIdYes, kIdNo). Where no dialog can be
// shown the text goes to standard error and the answer is the safe one
// (OK for a plain notice, Cancel / No for a question).
int msgBox(const std::string& text, unsigned flags);

// Opens a web address or a path with the user's default application. The
// target is passed as one argument, never through a shell; `opener` is the
// program doing it ("" = the platform's own way). The result is ignored.
void shellOpen(const std::string& target, const std::string& opener = "");

// Shows a saved file in the system's file manager, selected where it can
// be; `opener` as for shellOpen. The result is ignored.
void showInFolder(const std::filesystem::path& file, const std::string& opener = "");

// Runs a console program with the given arguments, without a window and
// without a shell, and waits for it. Returns "" on success, otherwise what
// went wrong (could not start, or a non-zero exit).
std::string hidden(const std::string& program, const std::vector<std::string>& args);

// Finds a program by name the way the system would start it (PATH); an
// absolute or relative path is returned as it is when it is executable.
// Empty when not found.
std::filesystem::path findProgram(const std::string& name);

// Writes `bytes` to `file` (created or truncated) and flushes them to the
// disk before returning. Returns "" or what went wrong.
std::string writeDurable(const std::filesystem::path& file, std::string_view bytes);

// Flushes a folder's entries (renames, new names) to the disk; failures are
// ignored.
void syncFolder(const std::filesystem::path& folder);

// The screen's size in pixels when it can be told, else {0, 0}.
struct ScreenSize {
  int width = 0;
  int height = 0;
};
ScreenSize primaryScreen();

// Where a window `window` pixels long starts when centred on a screen
// `screen` pixels long: half the difference rounded down, negative when the
// screen is smaller.
inline int centredStart(int screen, int window) {
  int d = screen - window;
  return d >= 0 ? d / 2 : -((-d + 1) / 2);
}

// The single-instance lock, tried once. `folder` is where a platform keeps a
// lock file when it needs one; `name` names the lock.
class InstanceLock {
 public:
  enum class State { Owned, Busy, Unavailable };
  InstanceLock(const std::string& name, const std::filesystem::path& folder);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  State state() const { return state_; }

 private:
  long long handle_ = -1;
  State state_ = State::Unavailable;
};

// The main window: on this platform family a browser in app mode showing the
// page. Closing it ends the program.
struct WindowOptions {
  std::string title;
  std::string url;
  int width = 0;
  int height = 0;
  int minWidth = 0;
  int minHeight = 0;
  bool centred = true;
  std::filesystem::path userDataDir;  // the browser's own profile
  std::string browser;                // a chosen browser program, "" = look for one
};

// What the user is told when no window can be made, and the page where the
// missing browser engine can be had (the default of the browserDownload
// setting).
const char* noWindowEngineText();
const char* windowEngineDownload();

class Window {
 public:
  struct Impl;
  // Null when no window can be made (no usable browser engine).
  static std::unique_ptr<Window> create(const WindowOptions& options);
  explicit Window(std::unique_ptr<Impl> impl);
  ~Window();  // destroys the window when still open
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Runs until the window is closed or terminate() runs; on the main thread.
  void run();
  // Queues `fn` to run inside run() on the main thread; from any thread.
  void dispatch(std::function<void()> fn);
  // Ends run(); meant to be dispatched.
  void terminate();
  // Closes the window.
  void destroy();

 private:
  std::unique_ptr<Impl> impl_;
};

// Ends the process at once with `code`, without running destructors of
// objects other threads may still use.
[[noreturn]] void exitNow(int code);

}  // namespace vude::platform
