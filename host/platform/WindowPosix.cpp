// The main window on Linux and other POSIX systems: a Chromium-family
// browser in app mode with a profile of its own, in a process group of its
// own that dies with this process.
#if !defined(_WIN32)

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/BrowserWindow.h"
#include "platform/Platform.h"
#include "platform/posix/Shared.h"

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
// How long the browser's last output may still be on its way after it ended.
constexpr auto kLastWordsWait = std::chrono::milliseconds(500);

// How a process ended, for the user: "" for a clean exit.
std::string howEnded(int status) {
  if (status < 0) return "无法得知它怎样结束";
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? "" : "退出码 " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "被信号 " + std::to_string(WTERMSIG(status)) + " 结束";
  return "异常结束";
}

// What the browser (and its helpers, which share the pipe) prints, read
// until the last of them has closed it. Shared with the reading thread,
// which may outlive the window by a moment.
struct Output {
  LastWords words;
  std::mutex m;
  std::condition_variable cv;
  bool closed = false;

  void read(int fd) {
    char buf[4096];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      words.add(std::string_view(buf, static_cast<size_t>(n)));
    }
    ::close(fd);
    std::lock_guard<std::mutex> lock(m);
    closed = true;
    cv.notify_all();
  }

  std::string text() {
    std::unique_lock<std::mutex> lock(m);
    cv.wait_for(lock, kLastWordsWait, [this] { return closed; });
    return words.text();
  }
};

}  // namespace

// The window is the browser's process: it lives in a process group of its
// own (so closing takes its helpers too) and dies with this process.
struct Window::Impl {
  fs::path browser;
  std::string title;  // the page's, which the browser shows as the window's
  pid_t pid = -1;
  std::shared_ptr<Output> output = std::make_shared<Output>();
  std::mutex m;
  std::condition_variable cv;
  bool exited = false;
  int status = 0;                            // its wait status, once exited
  bool ending = false;
  bool closing = false;  // destroy() asked it to end
  std::deque<std::function<void()>> queue;
  std::thread reaper;

  void startReaper() {
    reaper = std::thread([this] {
      const int st = waitFor(pid);
      std::lock_guard<std::mutex> lock(m);
      exited = true;
      status = st;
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
      closing = true;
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

std::unique_ptr<Window> Window::create(const WindowOptions& o, std::string& error) {
  error.clear();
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
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    error = "窗口没能打开：" + errnoText(errno);
    return nullptr;
  }
  SpawnOptions so;
  so.ownGroup = true;
  so.dieWithParent = true;
  so.stdoutFd = pipeFds[1];
  so.errorsToStdout = true;
  // The browser's own folder: it must not keep the caller's folder in use.
  so.workingDir = browser.parent_path();
  auto impl = std::make_unique<Impl>();
  Spawned sp = spawn(browser, args, so);
  ::close(pipeFds[1]);
  if (sp.pid < 0) {
    ::close(pipeFds[0]);
    error = "窗口没能打开：" + sp.error;
    return nullptr;
  }
  impl->browser = browser;
  impl->title = o.title;
  impl->pid = sp.pid;
  std::thread([out = impl->output, fd = pipeFds[0]] { out->read(fd); }).detach();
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

// The window is the browser's: only the window manager can raise it.
// wmctrl finds it by its title; xdotool by the browser's process.
void Window::bringToFront() {
  if (!findProgram("wmctrl").empty() && hidden("wmctrl", {"-F", "-a", impl_->title}).empty()) return;
  if (!findProgram("xdotool").empty())
    hidden("xdotool", {"search", "--onlyvisible", "--pid", std::to_string(impl_->pid), "windowactivate"});
}

std::string Window::failure() const {
  int status = 0;
  {
    std::lock_guard<std::mutex> lock(impl_->m);
    if (!impl_->exited || impl_->ending || impl_->closing) return "";
    status = impl_->status;
  }
  // A clean exit is the user closing the window (or a browser handing the
  // page to one of its own already running): only a failed one is reported.
  const std::string how = howEnded(status);
  if (how.empty()) return "";
  return browserEndedText(impl_->browser, how, impl_->output->text());
}

}  // namespace vude::platform

#endif
