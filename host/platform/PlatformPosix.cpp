// Linux and other POSIX systems: XDG folders, flock, fork/exec without a
// shell, and a Chromium-family browser in app mode as the main window.
#if !defined(_WIN32)

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "api/Product.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace vude::platform {

namespace {

// Browsers tried, in this order, when no browser is set.
const char* const kBrowserCandidates[] = {
    "chromium",          "chromium-browser", "google-chrome-stable", "google-chrome",
    "microsoft-edge-stable", "microsoft-edge", "brave-browser",
};

// How long a closing browser gets before it is killed.
constexpr auto kBrowserCloseGrace = std::chrono::seconds(5);

const int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t quitSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kQuitSignals) sigaddset(&set, s);
  return set;
}

std::string errnoText(int e) { return std::strerror(e); }

fs::path homeFolder() { return fs::path(env("HOME")); }

// An XDG base folder: the variable when it holds an absolute path, else the
// fallback under the home folder.
fs::path xdgFolder(const char* variable, const char* underHome) {
  std::string v = env(variable);
  if (!v.empty() && v.front() == '/') return fs::path(v);
  return homeFolder() / underHome;
}

struct SpawnOptions {
  bool ownGroup = false;       // a process group of its own, so it can be closed as a whole
  bool dieWithParent = false;  // ends when this process ends, however it ends
  int stdoutFd = -1;           // where its standard output goes; -1 = /dev/null
};

struct Spawned {
  pid_t pid = -1;
  std::string error;
};

// fork/exec with everything the child needs prepared before the fork (after
// it only async-signal-safe calls run). Start failures come back through a
// close-on-exec pipe.
Spawned spawn(const fs::path& exe, const std::vector<std::string>& args, const SpawnOptions& o) {
  Spawned r;
  std::string exePath = exe.string();
  std::vector<std::string> argStore;
  argStore.reserve(args.size() + 1);
  argStore.push_back(exePath);
  for (const auto& a : args) argStore.push_back(a);
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Descriptors opened without close-on-exec (the server's sockets among
  // them) must not live on in the child: a long-lived program started from
  // here would keep the port and open connections alive.
  int fdLimit = 1024;
  if (struct rlimit rl{}; ::getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
    fdLimit = static_cast<int>(std::min<rlim_t>(rl.rlim_cur, 1 << 20));

  int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    r.error = errnoText(errno);
    if (devNull >= 0) ::close(devNull);
    return r;
  }
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid == 0) {
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    if (o.ownGroup) ::setpgid(0, 0);
#if defined(__linux__)
    if (o.dieWithParent) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) ::_exit(127);
    }
#endif
    if (devNull >= 0) {
      ::dup2(devNull, 0);
      ::dup2(o.stdoutFd >= 0 ? o.stdoutFd : devNull, 1);
      ::dup2(devNull, 2);
    }
#if defined(CLOSE_RANGE_CLOEXEC)
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
#endif
      for (int fd = 3; fd < fdLimit; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::execv(argv[0], argv.data());
    int e = errno;
    ssize_t ignored = ::write(report[1], &e, sizeof e);
    (void)ignored;
    ::_exit(127);
  }
  ::close(report[1]);
  if (devNull >= 0) ::close(devNull);
  if (pid < 0) {
    r.error = errnoText(errno);
    ::close(report[0]);
    return r;
  }
  if (o.ownGroup) ::setpgid(pid, pid);  // also here: no race with an early kill
  int childErr = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &childErr, sizeof childErr);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n == static_cast<ssize_t>(sizeof childErr)) {
    ::waitpid(pid, nullptr, 0);
    r.error = exePath + "：" + errnoText(childErr);
    return r;
  }
  r.pid = pid;
  return r;
}

int waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

std::string exitFailure(const std::string& program, int status) {
  if (status < 0) return program + "：无法等待进程结束";
  if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == 0) return "";
    return program + " 退出码 " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) return program + " 被信号 " + std::to_string(WTERMSIG(status)) + " 结束";
  return program + " 异常结束";
}

// Runs a program and returns its exit code (-1 when it could not run or did
// not exit normally); its standard output is collected into `out` when given.
int runProgram(const fs::path& exe, const std::vector<std::string>& args, std::string* out = nullptr) {
  int pipeFds[2] = {-1, -1};
  SpawnOptions o;
  if (out) {
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    o.stdoutFd = pipeFds[1];
  }
  Spawned s = spawn(exe, args, o);
  if (out) {
    ::close(pipeFds[1]);
    if (s.pid > 0) {
      char buf[4096];
      ssize_t n;
      while ((n = ::read(pipeFds[0], buf, sizeof buf)) != 0) {
        if (n < 0) {
          if (errno == EINTR) continue;
          break;
        }
        if (out->size() < (1u << 20)) out->append(buf, static_cast<size_t>(n));
      }
    }
    ::close(pipeFds[0]);
  }
  if (s.pid < 0) return -1;
  int status = waitFor(s.pid);
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

// The documents folder as xdg-user-dirs records it ("$HOME/..." or an
// absolute path in user-dirs.dirs), else $HOME/Documents.
fs::path documentsFolder() {
  std::string value;
  std::ifstream in(roamingAppData() / "user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 18, "XDG_DOCUMENTS_DIR=") != 0) continue;
    std::string v = line.substr(start + 18);
    while (!v.empty() && (v.back() == '\r' || v.back() == ' ' || v.back() == '\t')) v.pop_back();
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    value = v;
  }
  if (value.empty()) value = env("XDG_DOCUMENTS_DIR");
  std::string home = env("HOME");
  if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
  else if (value.rfind("${HOME}", 0) == 0) value = home + value.substr(7);
  if (!value.empty() && value.front() == '/') return fs::path(value);
  return homeFolder() / "Documents";
}

bool hasDisplay() { return !env("DISPLAY").empty() || !env("WAYLAND_DISPLAY").empty(); }

int msgBox(const std::string& text, unsigned flags) {
  if (!hasDisplay()) return msgBoxOnStderr(text, flags);
  bool question = (flags & 0x0F) == kMbOkCancel || (flags & 0x0F) == kMbYesNo;
  int yes = (flags & 0x0F) == kMbYesNo ? kIdYes : kIdOk;
  if (fs::path z = findProgram("zenity"); !z.empty()) {
    int code = runProgram(z, zenityArgs(text, flags));
    if (code == 0) return yes;
    if (code == 1) return question ? safeAnswer(flags) : kIdOk;
  } else if (fs::path k = findProgram("kdialog"); !k.empty()) {
    int code = runProgram(k, kdialogArgs(text, flags));
    if (code == 0) return yes;
    if (code == 1 || code == 2) return question ? safeAnswer(flags) : kIdOk;
  }
  return msgBoxOnStderr(text, flags);
}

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
// compositors place new windows themselves.
ScreenSize primaryScreen() {
  if (env("DISPLAY").empty()) return {};
  std::string out;
  int w = 0, h = 0;
  if (fs::path x = findProgram("xrandr"); !x.empty() && runProgram(x, {"--current"}, &out) == 0) {
    size_t at = out.find("current ");
    if (at != std::string::npos && std::sscanf(out.c_str() + at, "current %d x %d", &w, &h) == 2) return {w, h};
  }
  out.clear();
  if (fs::path x = findProgram("xdpyinfo"); !x.empty() && runProgram(x, {}, &out) == 0) {
    size_t at = out.find("dimensions:");
    if (at != std::string::npos && std::sscanf(out.c_str() + at, "dimensions: %dx%d", &w, &h) == 2) return {w, h};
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

// The window is the browser's process: it lives in a process group of its
// own (so closing takes its helpers too) and dies with this process.
struct Window::Impl {
  pid_t pid = -1;
  std::mutex m;
  std::condition_variable cv;
  bool exited = false;
  bool ending = false;
  std::deque<std::function<void()>> queue;
  std::thread reaper;

  void startReaper() {
    reaper = std::thread([this] {
      waitFor(pid);
      std::lock_guard<std::mutex> lock(m);
      exited = true;
      cv.notify_all();
    });
  }

  // The whole group; the process alone if it never got a group of its own.
  void signal(int sig) const {
    if (::kill(-pid, sig) != 0) ::kill(pid, sig);
  }

  void close() {
    std::unique_lock<std::mutex> lock(m);
    if (!exited) {
      signal(SIGTERM);
      if (!cv.wait_for(lock, kBrowserCloseGrace, [this] { return exited; })) {
        signal(SIGKILL);
        cv.wait(lock, [this] { return exited; });
      }
    }
    lock.unlock();
    if (reaper.joinable()) reaper.join();
  }
};

const char* noWindowEngineText() {
  return "这台电脑缺少 Chromium 系列浏览器（Chromium、Google Chrome 或 Microsoft Edge）。\n\n"
         "点“确定”打开官网下载安装，装好后再打开本软件。";
}

const char* windowEngineDownload() { return "https://www.chromium.org/getting-involved/download-chromium/"; }

std::unique_ptr<Window> Window::create(const WindowOptions& o) {
  fs::path browser;
  if (!o.browser.empty()) {
    browser = findProgram(o.browser);
  } else {
    for (const char* name : kBrowserCandidates) {
      browser = findProgram(name);
      if (!browser.empty()) break;
    }
  }
  if (browser.empty()) return nullptr;

  std::error_code ec;
  fs::create_directories(o.userDataDir, ec);
  std::vector<std::string> args = {
      "--app=" + o.url,
      "--user-data-dir=" + o.userDataDir.string(),
      "--window-size=" + std::to_string(o.width) + "," + std::to_string(o.height),
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-default-apps",
      "--disable-features=Translate",
  };
  if (o.centred) {
    ScreenSize s = primaryScreen();
    if (s.width > 0 && s.height > 0) {
      args.push_back("--window-position=" + std::to_string(centredStart(s.width, o.width)) + "," +
                     std::to_string(centredStart(s.height, o.height)));
    }
  }
  SpawnOptions so;
  so.ownGroup = true;
  so.dieWithParent = true;
  Spawned sp = spawn(browser, args, so);
  if (sp.pid < 0) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->pid = sp.pid;
  impl->startReaper();
  return std::make_unique<Window>(std::move(impl));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() { destroy(); }

void Window::run() {
  std::unique_lock<std::mutex> lock(impl_->m);
  for (;;) {
    impl_->cv.wait(lock, [this] { return impl_->exited || impl_->ending || !impl_->queue.empty(); });
    while (!impl_->queue.empty()) {
      auto fn = std::move(impl_->queue.front());
      impl_->queue.pop_front();
      lock.unlock();
      fn();
      lock.lock();
    }
    if (impl_->exited || impl_->ending) return;
  }
}

void Window::dispatch(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(impl_->m);
  impl_->queue.push_back(std::move(fn));
  impl_->cv.notify_all();
}

void Window::terminate() {
  std::lock_guard<std::mutex> lock(impl_->m);
  impl_->ending = true;
  impl_->cv.notify_all();
}

void Window::destroy() {
  if (impl_) impl_->close();
}

void exitNow(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(code);
}

}  // namespace vude::platform

#endif
