// Helpers shared by the POSIX platform files.
#if !defined(_WIN32)

#include "platform/posix/Shared.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace vude::platform {

std::string errnoText(int e) { return std::strerror(e); }

fs::path homeFolder() { return fs::path(env("HOME")); }

// A value that is empty or not absolute is ignored, so the variable set to "cache" still gives the
// folder under HOME.
fs::path xdgFolder(const char* variable, const char* underHome) {
  std::string v = env(variable);
  if (!v.empty() && v.front() == '/') return fs::path(v);
  return homeFolder() / underHome;
}

// The file is asked first, the environment only when the file gives nothing, and a result that is
// not absolute gives way to the fallback. With HOME=/home/u, a line KEY="$HOME/Docs" loses its
// prefix and quotes, then substr(5) leaves "/Docs" and the result is /home/u/Docs.
fs::path userDir(const std::string& key, const char* fallback) {
  const std::string prefix = key + "=";
  std::string value;
  std::ifstream in(roamingAppData() / "user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t");
    // The prefix ends in "=", so a longer key that merely starts the same does not match.
    if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0) continue;
    std::string v = line.substr(start + prefix.size());
    while (!v.empty() && (v.back() == '\r' || v.back() == ' ' || v.back() == '\t')) v.pop_back();
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // The loop goes on after a match, so the last matching line wins.
    value = v;
  }
  if (value.empty()) value = env(key.c_str());
  std::string home = env("HOME");
  if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
  else if (value.rfind("${HOME}", 0) == 0) value = home + value.substr(7);
  if (!value.empty() && value.front() == '/') return fs::path(value);
  return homeFolder() / fallback;
}

fs::path childFolder() {
  fs::path self = programFile();
  std::error_code ec;
  if (!self.empty() && fs::is_directory(self.parent_path(), ec)) return self.parent_path();
  return homeFolder();
}

Spawned spawn(const fs::path& exe, const std::vector<std::string>& args, const SpawnOptions& o) {
  Spawned r;
  std::string exePath = exe.string();
  std::vector<std::string> argStore;
  argStore.reserve(args.size() + 1);
  argStore.push_back(exePath);
  for (const auto& a : args) argStore.push_back(a);
  // These pointers lead into argStore, so they are taken only after its last push_back, and
  // argStore must stay untouched until execv.
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Descriptors opened without close-on-exec (the server's sockets among
  // them) must not live on in the child: a long-lived program started from
  // here would keep the port and open connections alive.
  int fdLimit = 1024;
  // Only the descriptor loop in the child uses this limit. The cap of 1 << 20 keeps a very high
  // limit from making that loop endless in practice; without a finite limit 1024 stays.
  if (struct rlimit rl{}; ::getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
    fdLimit = static_cast<int>(std::min<rlim_t>(rl.rlim_cur, 1 << 20));

  // Made before fork: in a process with several threads the child may not allocate memory until it
  // has called execv.
  const std::string workingDir = (o.workingDir.empty() ? childFolder() : o.workingDir).string();

  int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  // Tells the parent whether execv worked. Both ends are close-on-exec, so a successful execv
  // closes the child's end and the parent reads end of file; a failure sends errno as one int.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    r.error = errnoText(errno);
    if (devNull >= 0) ::close(devNull);
    return r;
  }
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid == 0) {
    // Blocked and ignored signals are inherited through execv, so the new program would otherwise
    // start with this process's settings.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    if (!workingDir.empty() && ::chdir(workingDir.c_str()) != 0) {
      int e = errno;
      ssize_t ignored = ::write(report[1], &e, sizeof e);
      (void)ignored;
      ::_exit(127);
    }
    if (o.ownSession) ::setsid();
    else if (o.ownGroup) ::setpgid(0, 0);
#if defined(__linux__)
    if (o.dieWithParent) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      // If the parent ended before prctl took effect, no death signal would ever come; a changed
      // parent id reveals that.
      if (::getppid() != parent) ::_exit(127);
    }
#endif
    if (devNull >= 0) {
      ::dup2(devNull, 0);
      // Stdout is set before stderr, because errorsToStdout copies whatever descriptor 1 is by
      // then.
      if (!o.keepOutput) {
        ::dup2(o.stdoutFd >= 0 ? o.stdoutFd : devNull, 1);
        ::dup2(o.errorsToStdout ? 1 : devNull, 2);
      }
    }
#if defined(CLOSE_RANGE_CLOEXEC)
    // Descriptors are marked, not closed, so report[1] can still carry the error when execv fails.
    // Where this call fails, the loop below does the same one by one.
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
  // Blocks until the child has either started the program or given up, so the caller learns of a
  // missing program at once.
  do {
    n = ::read(report[0], &childErr, sizeof childErr);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n == static_cast<ssize_t>(sizeof childErr)) {
    ::waitpid(pid, nullptr, 0);
    r.error = exePath + "：" + errnoText(childErr);
    return r;
  }
  // From here the caller has to see that the child is waited for, through waitFor or reapLater, or
  // it stays a zombie.
  r.pid = pid;
  return r;
}

// Gives the raw wait status, not the exit code, or -1 when the process cannot be waited for;
// exitFailure takes the same value.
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

// Returns the exit code, or -1 when the program could not start, was ended by a signal or could
// not be waited for.
int runProgram(const fs::path& exe, const std::vector<std::string>& args, std::string* out, bool withErrors) {
  int pipeFds[2] = {-1, -1};
  SpawnOptions o;
  if (out) {
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    o.stdoutFd = pipeFds[1];
    o.errorsToStdout = withErrors;
  }
  Spawned s = spawn(exe, args, o);
  // The parent's copy of the write end has to go before reading, or the loop would never see end
  // of file. Reading comes before waitFor so that a child with much output does not block on a
  // full pipe.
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
        // Output beyond 1 MiB is still read but dropped, so the child can finish. The size is
        // tested before appending, so the text may pass the mark by up to 4095 bytes.
        if (out->size() < (1u << 20)) out->append(buf, static_cast<size_t>(n));
      }
    }
    ::close(pipeFds[0]);
  }
  if (s.pid < 0) return -1;
  int status = waitFor(s.pid);
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void reapLater(pid_t pid) {
  std::thread([pid] { waitFor(pid); }).detach();
}

}  // namespace vude::platform

#endif
