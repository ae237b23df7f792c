// Linux and other POSIX systems: desktop entries as launchers, the
// uninstall record, detached starts, the delayed removal of the install
// folder, and whole and piece-wise files.
#if !defined(_WIN32)

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <nlohmann/json.hpp>

#include "platform/Platform.h"
#include "platform/posix/Shared.h"

namespace fs = std::filesystem;

namespace vude::platform {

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
  o.workingDir = program.parent_path();  // its own folder, as its launchers start it
  Spawned s = spawn(program, args, o);
  if (s.pid < 0) return s.error;
  reapLater(s.pid);
  return "";
}

void removeFolderLater(const fs::path& folder) {
  SpawnOptions o;
  o.ownSession = true;
  o.workingDir = homeFolder();  // never inside the folder it removes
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

}  // namespace vude::platform

#endif
