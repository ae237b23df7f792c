// Linux and other POSIX systems: XDG folders, quit signals, message boxes
// through zenity or kdialog, the file manager over D-Bus, programs started
// without a shell, the data file written through to the disk and flock as
// the single-instance lock. The main window is WindowPosix.cpp, install
// operations InstallPosix.cpp, the update client HttpsPosix.cpp, the
// program's entry EntryPosix.cpp.
#if !defined(_WIN32)

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <thread>

#include "api/Product.h"
#include "platform/Platform.h"
#include "platform/posix/Shared.h"

namespace fs = std::filesystem;

namespace vude::platform {

namespace {

const int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t quitSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kQuitSignals) sigaddset(&set, s);
  return set;
}

int msgBoxOnStderr(const std::string& text, unsigned flags) {
  std::fflush(stdout);
  std::cerr << product::kDisplayName << "：" << text << '\n';
  std::cerr.flush();
  return safeAnswer(flags);
}

// Arguments for zenity / kdialog, and how their exit codes map to buttons.
std::vector<std::string> zenityArgs(const std::string& text, unsigned flags) {
  std::vector<std::string> a;
  unsigned buttons = flags & 0x0F;
  unsigned icon = flags & 0xF0;
  if (buttons == kMbOkCancel || buttons == kMbYesNo) {
    a = {"--question"};
    a.push_back(buttons == kMbYesNo ? "--ok-label=是" : "--ok-label=确定");
    a.push_back(buttons == kMbYesNo ? "--cancel-label=否" : "--cancel-label=取消");
    if (icon == kMbIconWarning) a.push_back("--icon-name=dialog-warning");
  } else if (icon == kMbIconError) {
    a = {"--error"};
  } else if (icon == kMbIconWarning) {
    a = {"--warning"};
  } else {
    a = {"--info"};
  }
  a.push_back(std::string("--title=") + product::kDisplayName);
  a.push_back("--no-markup");
  a.push_back("--text=" + text);
  return a;
}

// What Gtk and Qt say when no window can be opened on the display.
bool cannotShow(const std::string& said) {
  return said.find("cannot open display") != std::string::npos ||
         said.find("could not connect to display") != std::string::npos;
}

std::vector<std::string> kdialogArgs(const std::string& text, unsigned flags) {
  unsigned buttons = flags & 0x0F;
  unsigned icon = flags & 0xF0;
  std::vector<std::string> a = {"--title", product::kDisplayName};
  if (buttons == kMbYesNo) a.push_back("--yesno");
  else if (buttons == kMbOkCancel) a.push_back("--warningcontinuecancel");
  else if (icon == kMbIconError) a.push_back("--error");
  else if (icon == kMbIconWarning) a.push_back("--sorry");
  else a.push_back("--msgbox");
  a.push_back(text);
  return a;
}

// A file: URI with everything but unreserved characters and "/" escaped, so
// it is also safe inside a D-Bus argument text (no quotes, no commas).
std::string fileUri(const fs::path& file) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : file.string()) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri.push_back(static_cast<char>(c));
    } else {
      uri.push_back('%');
      uri.push_back(hex[c >> 4]);
      uri.push_back(hex[c & 15]);
    }
  }
  return uri;
}

}  // namespace

void initProcess() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);  // a file-size limit fails the write instead of ending the program
  sigset_t set = quitSignalSet();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void onQuitRequest(std::function<void()> fn) {
  std::thread([fn = std::move(fn)] {
    sigset_t set = quitSignalSet();
    for (;;) {
      int sig = 0;
      if (::sigwait(&set, &sig) == 0) fn();
    }
  }).detach();
}

fs::path programFile() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  fs::path c = fs::weakly_canonical(p, ec);
  return ec ? p : c;
}

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

fs::path localAppData() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }

fs::path roamingAppData() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }

fs::path documentsFolder() { return userDir("XDG_DOCUMENTS_DIR", "Documents"); }

bool hasDisplay() { return !env("DISPLAY").empty() || !env("WAYLAND_DISPLAY").empty(); }

namespace {

// A dialog through zenity or kdialog; the text goes to standard error when
// neither can show it (and `onStderrToo` has not put it there already).
int dialog(const std::string& text, unsigned flags, bool onStderrToo) {
  if (onStderrToo) msgBoxOnStderr(text, flags);
  if (!hasDisplay()) return onStderrToo ? safeAnswer(flags) : msgBoxOnStderr(text, flags);
  bool question = (flags & 0x0F) == kMbOkCancel || (flags & 0x0F) == kMbYesNo;
  int yes = (flags & 0x0F) == kMbYesNo ? kIdYes : kIdOk;
  // Both dialogs also end with 1 when they cannot reach the display; then
  // the text must still be seen, on standard error.
  std::string said;
  if (fs::path z = findProgram("zenity"); !z.empty()) {
    int code = runProgram(z, zenityArgs(text, flags), &said, true);
    if (code == 0) return yes;
    if (code == 1 && !cannotShow(said)) return question ? safeAnswer(flags) : kIdOk;
  } else if (fs::path k = findProgram("kdialog"); !k.empty()) {
    int code = runProgram(k, kdialogArgs(text, flags), &said, true);
    if (code == 0) return yes;
    if ((code == 1 || code == 2) && !cannotShow(said)) return question ? safeAnswer(flags) : kIdOk;
  }
  return onStderrToo ? safeAnswer(flags) : msgBoxOnStderr(text, flags);
}

}  // namespace

int msgBox(const std::string& text, unsigned flags) { return dialog(text, flags, false); }

int alert(const std::string& text, unsigned flags) { return dialog(text, flags, true); }

void shellOpen(const std::string& target, const std::string& opener) {
  fs::path exe = findProgram(opener.empty() ? "xdg-open" : opener);
  if (exe.empty()) return;
  Spawned s = spawn(exe, {target}, {});
  // Not waited for here: an opener may stay until the opened program ends.
  if (s.pid > 0) std::thread([pid = s.pid] { waitFor(pid); }).detach();
}

// The desktop's file manager over D-Bus, selecting the file; else the
// folder opened the ordinary way.
void showInFolder(const fs::path& file, const std::string& opener) {
  const std::string uri = fileUri(file);
  if (hidden("gdbus", {"call", "--session", "--timeout", "5", "--dest", "org.freedesktop.FileManager1",
                       "--object-path", "/org/freedesktop/FileManager1", "--method",
                       "org.freedesktop.FileManager1.ShowItems", "['" + uri + "']", ""})
          .empty())
    return;
  if (hidden("dbus-send", {"--session", "--print-reply", "--reply-timeout=5000",
                           "--dest=org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1.ShowItems", "array:string:" + uri, "string:"})
          .empty())
    return;
  shellOpen(file.parent_path().string(), opener);
}

std::string hidden(const std::string& program, const std::vector<std::string>& args) {
  fs::path exe = findProgram(program);
  if (exe.empty()) return program + "：找不到程序";
  Spawned s = spawn(exe, args, {});
  if (s.pid < 0) return s.error;
  return exitFailure(program, waitFor(s.pid));
}

fs::path findProgram(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos)
    return ::access(name.c_str(), X_OK) == 0 ? fs::path(name) : fs::path();
  std::string path = env("PATH");
  if (path.empty()) path = "/usr/local/bin:/usr/bin:/bin";
  std::stringstream ss(path);
  std::string dir;
  while (std::getline(ss, dir, ':')) {
    if (dir.empty()) continue;
    fs::path candidate = fs::path(dir) / name;
    struct stat st{};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

std::string writeDurable(const fs::path& file, std::string_view bytes) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errnoText(errno);
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return errnoText(e);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    int e = errno;
    ::close(fd);
    return errnoText(e);
  }
  if (::close(fd) != 0) return errnoText(errno);
  return "";
}

void syncFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Asked of xrandr (or xdpyinfo) when an X display is present; Wayland
// compositors place new windows themselves. The browser scales its page
// itself: the scale stays 1.
WorkArea primaryWorkArea() {
  if (env("DISPLAY").empty()) return {};
  std::string out;
  int w = 0, h = 0;
  if (fs::path x = findProgram("xrandr"); !x.empty() && runProgram(x, {"--current"}, &out) == 0) {
    size_t at = out.find("current ");
    if (at != std::string::npos && std::sscanf(out.c_str() + at, "current %d x %d", &w, &h) == 2)
      return {0, 0, w, h, 1.0};
  }
  out.clear();
  if (fs::path x = findProgram("xdpyinfo"); !x.empty() && runProgram(x, {}, &out) == 0) {
    size_t at = out.find("dimensions:");
    if (at != std::string::npos && std::sscanf(out.c_str() + at, "dimensions: %dx%d", &w, &h) == 2)
      return {0, 0, w, h, 1.0};
  }
  return {};
}

InstanceLock::InstanceLock(const std::string& name, const fs::path& folder) {
  fs::path file = folder / (name + ".lock");
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;  // Unavailable: the caller goes on without a lock
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    handle_ = fd;
    state_ = State::Owned;
    return;
  }
  state_ = errno == EWOULDBLOCK ? State::Busy : State::Unavailable;
  ::close(fd);
}

InstanceLock::~InstanceLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

// The door is a socket in Linux's abstract namespace, named for the lock,
// its folder and the user. Anyone on the machine may connect to such a
// socket, so every peer's user is checked and a stranger gets no answer.
namespace {

constexpr int kKnockTimeoutS = 3;

// FNV-1a: the same folder gives the same door in every build.
std::uint64_t folderKey(const fs::path& folder) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : folder.string()) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

socklen_t doorAddress(const std::string& name, const fs::path& folder, sockaddr_un& addr) {
  addr = sockaddr_un{};
  addr.sun_family = AF_UNIX;
  char folderHex[17];
  std::snprintf(folderHex, sizeof folderHex, "%016llx", static_cast<unsigned long long>(folderKey(folder)));
  const std::string key = name + "-door-" + std::to_string(::geteuid()) + "-" + folderHex;
  const size_t n = std::min(key.size(), sizeof addr.sun_path - 1);
  std::memcpy(addr.sun_path + 1, key.data(), n);  // sun_path[0] = 0: abstract
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

void setTimeouts(int fd) {
  timeval tv{kKnockTimeoutS, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool samePeerUser(int fd) {
#if defined(__linux__)
  ucred peer{};
  socklen_t len = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 && peer.uid == ::geteuid();
#else
  (void)fd;
  return false;
#endif
}

}  // namespace

std::string openInstanceDoor(const std::string& name, const fs::path& folder, std::function<bool(Knock)> answer) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return errnoText(errno);
  sockaddr_un addr;
  const socklen_t len = doorAddress(name, folder, addr);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 4) != 0) {
    int e = errno;
    ::close(fd);
    return errnoText(e);
  }
  std::thread([fd, answer = std::move(answer)] {
    for (;;) {
      int peer = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (peer < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;
      }
      setTimeouts(peer);
      unsigned char asked = 0;
      if (samePeerUser(peer) && ::read(peer, &asked, 1) == 1 &&
          (asked == static_cast<unsigned char>(Knock::Show) || asked == static_cast<unsigned char>(Knock::Quit))) {
        const unsigned char done = answer(static_cast<Knock>(asked)) ? 1 : 0;
        ssize_t ignored = ::write(peer, &done, 1);
        (void)ignored;
      }
      ::close(peer);
    }
  }).detach();
  return "";
}

bool knockOnInstance(const std::string& name, const fs::path& folder, Knock what) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  setTimeouts(fd);
  sockaddr_un addr;
  const socklen_t len = doorAddress(name, folder, addr);
  unsigned char asked = static_cast<unsigned char>(what), done = 0;
  const bool answered = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && samePeerUser(fd) &&
                        ::write(fd, &asked, 1) == 1 && ::read(fd, &done, 1) == 1;
  ::close(fd);
  return answered && done == 1;
}

void exitNow(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(code);
}

}  // namespace vude::platform

#endif
