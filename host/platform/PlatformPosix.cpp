// Linux and other POSIX systems: XDG folders, flock, fork/exec without a
// shell, a Chromium-family browser in app mode as the main window, desktop
// entries as launchers, libcurl for HTTPS and OpenSSL for SHA-256.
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

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <nlohmann/json.hpp>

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

#include <nlohmann/json.hpp>

#include "api/Product.h"
#include "platform/Platform.h"
#include "platform/BrowserWindow.h"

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
  bool ownSession = false;     // a session of its own: no terminal hang-up reaches it
  bool keepOutput = false;     // standard output and error stay this process's
  int stdoutFd = -1;           // where its standard output goes; -1 = /dev/null
  bool errorsToStdout = false; // its standard error goes where its output goes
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
    ::signal(SIGXFSZ, SIG_DFL);
    if (o.ownSession) ::setsid();
    else if (o.ownGroup) ::setpgid(0, 0);
#if defined(__linux__)
    if (o.dieWithParent) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) ::_exit(127);
    }
#endif
    if (devNull >= 0) {
      ::dup2(devNull, 0);
      if (!o.keepOutput) {
        ::dup2(o.stdoutFd >= 0 ? o.stdoutFd : devNull, 1);
        ::dup2(o.errorsToStdout ? 1 : devNull, 2);
      }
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
  if (o.ownGroup && !o.ownSession) ::setpgid(pid, pid);  // also here: no race with an early kill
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
// not exit normally); its standard output (and error, with `withErrors`) is
// collected into `out` when given.
int runProgram(const fs::path& exe, const std::vector<std::string>& args, std::string* out = nullptr,
               bool withErrors = false) {
  int pipeFds[2] = {-1, -1};
  SpawnOptions o;
  if (out) {
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    o.stdoutFd = pipeFds[1];
    o.errorsToStdout = withErrors;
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

// A folder as xdg-user-dirs records it in user-dirs.dirs ("$HOME/..." or an
// absolute path), else the variable of that name, else $HOME/<fallback>.
static fs::path userDir(const std::string& key, const char* fallback) {
  const std::string prefix = key + "=";
  std::string value;
  std::ifstream in(roamingAppData() / "user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0) continue;
    std::string v = line.substr(start + prefix.size());
    while (!v.empty() && (v.back() == '\r' || v.back() == ' ' || v.back() == '\t')) v.pop_back();
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    value = v;
  }
  if (value.empty()) value = env(key.c_str());
  std::string home = env("HOME");
  if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
  else if (value.rfind("${HOME}", 0) == 0) value = home + value.substr(7);
  if (!value.empty() && value.front() == '/') return fs::path(value);
  return homeFolder() / fallback;
}

fs::path documentsFolder() { return userDir("XDG_DOCUMENTS_DIR", "Documents"); }

bool hasDisplay() { return !env("DISPLAY").empty() || !env("WAYLAND_DISPLAY").empty(); }

int msgBox(const std::string& text, unsigned flags) {
  if (!hasDisplay()) return msgBoxOnStderr(text, flags);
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
  keepTranslationOff(o.userDataDir);
  const std::vector<std::string> args = appWindowArguments(o);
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

// ---------------------------------------------------------------------------
// Installing, launchers and the uninstall entry.

namespace {

constexpr const char* kUninstallRecord = "uninstall.json";
constexpr const char* kUninstallActionId = "uninstall";

// A value of a desktop entry's string type: backslash and line breaks escaped.
std::string entryString(const std::string& v) {
  std::string out;
  for (char c : v) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

// One argument of an Exec line: in double quotes with `"`, `` ` ``, `$` and
// `\` escaped, `%` doubled (field codes); the line as a whole is then a
// string value and escaped once more.
std::string execArgument(const std::string& arg) {
  std::string q = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') q += '\\';
    if (c == '%') q += '%';
    q += c;
  }
  q += '"';
  return q;
}

void reapLater(pid_t pid) {
  std::thread([pid] { waitFor(pid); }).detach();
}

}  // namespace

std::string programExtension() { return ""; }

std::string shortcutExtension() { return ".desktop"; }

bool samePathName(const fs::path& a, const fs::path& b) { return a.native() == b.native(); }

fs::path desktopFolder() { return userDir("XDG_DESKTOP_DIR", "Desktop"); }

fs::path startMenuFolder() { return localAppData() / "applications"; }

std::string makeShortcut(const Shortcut& s) {
  const std::string exec = execArgument(s.target.string());
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Version=1.0\n";
  text += "Name=" + entryString(s.name) + "\n";
  text += "Comment=" + entryString(s.description) + "\n";
  text += "Exec=" + entryString(exec) + "\n";
  text += "Path=" + entryString(s.workingDir.string()) + "\n";
  text += "Terminal=false\n";
  text += "Categories=Engineering;Graphics;\n";
  if (!s.uninstallLabel.empty()) {
    text += std::string("Actions=") + kUninstallActionId + ";\n";
    text += std::string("\n[Desktop Action ") + kUninstallActionId + "]\n";
    text += "Name=" + entryString(s.uninstallLabel) + "\n";
    text += "Exec=" + entryString(exec + " --uninstall") + "\n";
  }
  const fs::path tmp = s.file.string() + ".tmp";
  if (std::string e = writeDurable(tmp, text); !e.empty()) return e;
  std::error_code ec;
  if (std::string e = makeExecutable(tmp); !e.empty()) {
    fs::remove(tmp, ec);
    return e;
  }
  fs::rename(tmp, s.file, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return ec.message();
  }
  return "";
}

std::string writeUninstallEntry(const std::string&, const UninstallEntry& e) {
  nlohmann::ordered_json j = {
      {"DisplayName", e.displayName},
      {"DisplayVersion", e.displayVersion},
      {"Publisher", e.publisher},
      {"DisplayIcon", e.displayIcon},
      {"InstallLocation", e.installLocation},
      {"URLInfoAbout", e.urlInfoAbout},
      {"UninstallString", e.uninstallString},
      {"NoModify", e.noModify},
      {"NoRepair", e.noRepair},
  };
  const fs::path file = fs::path(e.installLocation) / kUninstallRecord;
  return writeDurable(file, j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

void deleteUninstallEntry(const std::string&, const fs::path& installDir) {
  std::error_code ec;
  fs::remove(installDir / kUninstallRecord, ec);
}

std::string startDetached(const fs::path& program, const std::vector<std::string>& args) {
  SpawnOptions o;
  o.ownSession = true;
  o.keepOutput = true;
  Spawned s = spawn(program, args, o);
  if (s.pid < 0) return s.error;
  reapLater(s.pid);
  return "";
}

void removeFolderLater(const fs::path& folder) {
  SpawnOptions o;
  o.ownSession = true;
  // The folder is the script's first argument, never part of its text.
  Spawned s = spawn("/bin/sh", {"-c", "sleep 2; rm -rf -- \"$1\"", "sh", folder.string()}, o);
  if (s.pid > 0) reapLater(s.pid);
}

// ---------------------------------------------------------------------------
// Files.

fs::path tempFolder() {
  std::string t = env("TMPDIR");
  if (!t.empty() && t.front() == '/') return fs::path(t);
  return fs::path("/tmp");
}

std::string readWhole(const fs::path& file, std::string& bytes) {
  bytes.clear();
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errnoText(errno);
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return errnoText(e);
    }
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return "";
}

std::string makeExecutable(const fs::path& file) {
  if (::chmod(file.c_str(), 0755) != 0) return errnoText(errno);
  return "";
}

// The file may lie in a folder other users share (/tmp): a link or a file
// someone else put at that name is refused, never followed or truncated,
// and the file is readable and writable by this user only, so nobody can
// change it between its check and its use.
OutputFile::OutputFile(const fs::path& file) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    error_ = errnoText(errno);
    return;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
    ::close(fd);
    error_ = file.string() + " 不是当前用户自己的普通文件";
    return;
  }
  if (::fcntl(fd, F_SETFL, 0) != 0 || ::fchmod(fd, 0600) != 0 || ::ftruncate(fd, 0) != 0) {
    error_ = errnoText(errno);
    ::close(fd);
    return;
  }
  handle_ = fd;
}

OutputFile::~OutputFile() { close(); }

std::string OutputFile::write(std::string_view bytes) {
  if (handle_ < 0) return error_.empty() ? errnoText(EBADF) : error_;
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(static_cast<int>(handle_), p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errnoText(errno);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return "";
}

std::string OutputFile::close() {
  if (handle_ < 0) return "";
  int fd = static_cast<int>(handle_);
  handle_ = -1;
  if (::close(fd) != 0) return errnoText(errno);
  return "";
}

// ---------------------------------------------------------------------------
// The update client.

namespace {

struct Transfer {
  const HttpsGet* request = nullptr;
  HttpHead head;
  bool inHead = true;       // header lines of the current answer are coming
  bool headSeen = false;    // onHead has been called
  bool stoppedByHead = false;
  bool stoppedByPiece = false;
};

std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Reports the head once its final blank line has come (1xx answers skipped).
size_t onHeaderLine(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * n;
  std::string line = trimmed(std::string(data, bytes));
  if (line.rfind("HTTP/", 0) == 0) {
    t->head = HttpHead{};
    size_t sp = line.find(' ');
    if (sp != std::string::npos) t->head.status = std::atoi(line.c_str() + sp + 1);
    return bytes;
  }
  if (line.empty()) {
    if (t->head.status >= 100 && t->head.status < 200) return bytes;
    t->headSeen = true;
    if (t->request->onHead && !t->request->onHead(t->head)) {
      t->stoppedByHead = true;
      return 0;
    }
    return bytes;
  }
  size_t colon = line.find(':');
  if (colon == std::string::npos) return bytes;
  std::string name = lowerAscii(trimmed(line.substr(0, colon)));
  std::string value = trimmed(line.substr(colon + 1));
  if (name == "content-length") {
    char* end = nullptr;
    unsigned long long v = std::strtoull(value.c_str(), &end, 10);
    if (end && *end == '\0' && !value.empty() && value.front() != '-') {
      t->head.hasLength = true;
      t->head.length = v;
    }
  } else if (name == "location") {
    t->head.location = value;
  }
  return bytes;
}

size_t onBody(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * n;
  if (t->request->onPiece && !t->request->onPiece(std::string_view(data, bytes))) {
    t->stoppedByPiece = true;
    return 0;
  }
  return bytes;
}

// Adds the certificates of a PEM file to the connection's trust store, next
// to the system's ones curl has already loaded.
CURLcode addExtraCa(CURL*, void* sslCtx, void* user) {
  const auto* file = static_cast<const fs::path*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
  std::FILE* f = std::fopen(file->c_str(), "rb");
  if (!f) return CURLE_SSL_CACERT_BADFILE;
  int added = 0;
  while (X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr)) {
    if (X509_STORE_add_cert(store, cert) == 1) ++added;
    X509_free(cert);
  }
  std::fclose(f);
  return added > 0 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

std::once_flag curlReady;

}  // namespace

HttpsResult httpsGet(const HttpsGet& request) {
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  HttpsResult result;
  if (request.url.rfind("https://", 0) != 0) {
    result.error = "只支持 https 地址";
    return result;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = "curl_easy_init";
    return result;
  }
  Transfer t;
  t.request = &request;
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeaderLine);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, (std::string(product::kName) + "/" + product::kVersion).c_str());
  if (!request.extraCa.empty()) {
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, addExtraCa);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &request.extraCa);
  }
  CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_OK && !t.headSeen) {
    // An answer without header lines of its own cannot happen over HTTPS; be safe.
    t.headSeen = true;
    if (request.onHead) request.onHead(t.head);
  }
  curl_easy_cleanup(curl);
  if (t.stoppedByHead) {
    result.outcome = HttpsOutcome::Done;
  } else if (t.stoppedByPiece) {
    result.outcome = HttpsOutcome::Stopped;
  } else if (code == CURLE_OK) {
    result.outcome = HttpsOutcome::Done;
  } else {
    result.outcome = t.headSeen ? HttpsOutcome::Broken : HttpsOutcome::NoAnswer;
    result.error = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
  }
  return result;
}

struct Sha256::Impl {
  EVP_MD_CTX* ctx = nullptr;
};

Sha256::Sha256() : impl_(std::make_unique<Impl>()) {
  impl_->ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(impl_->ctx, EVP_sha256(), nullptr);
}

Sha256::~Sha256() { EVP_MD_CTX_free(impl_->ctx); }

void Sha256::add(std::string_view bytes) { EVP_DigestUpdate(impl_->ctx, bytes.data(), bytes.size()); }

std::string Sha256::hex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_DigestFinal_ex(impl_->ctx, digest, &n);
  static const char* const kDigits = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < n; ++i) {
    out += kDigits[digest[i] >> 4];
    out += kDigits[digest[i] & 15];
  }
  return out;
}

void exitNow(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(code);
}

}  // namespace vude::platform

#endif
