#pragma once
// What the host needs from the operating system. Implemented in files named
// for their platform (PlatformPosix.cpp, PlatformWin32.cpp, WindowWin32.cpp,
// ...), of which each build takes its own; nothing outside this folder tests
// which system it runs on.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WindowPlace.h"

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

// msgBox for a failure that ends the program: the text also goes to
// standard error, where a terminal or a log keeps it.
int alert(const std::string& text, unsigned flags);

// Opens a web address or a path with the user's default application. The
// target is passed as one argument, never through a shell; `opener` is the
// program doing it ("" = the platform's own way). The result is ignored.
void shellOpen(const std::string& target, const std::string& opener = "");

// Shows a saved file in the system's file manager, selected where it can
// be; `opener` as for shellOpen. The result is ignored.
void showInFolder(const std::filesystem::path& file, const std::string& opener = "");

// Every other program started from here starts in this program's own
// folder, never in the folder the user started this program from (which it
// would otherwise keep in use for as long as it runs).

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

// The primary screen's work area and scale (see WindowPlace.h); a zero
// size when it cannot be told. Windows: the work area without the taskbar
// in physical pixels and the system DPI / 96. POSIX: the X screen's size
// (xrandr or xdpyinfo), scale 1.
WorkArea primaryWorkArea();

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

// What a later start asks of the instance that holds the lock.
enum class Knock : unsigned char {
  Show = 1,  // bring your window to the front (this start then ends)
  Quit = 2,  // end, as the quit action does (an uninstall is waiting)
};

// Opens this instance's door for later starts: `answer` runs on a thread of
// its own for each knock and says whether it did what was asked. Only
// programs of the same user reach it (POSIX: a socket checked for its
// peer's user; Windows: a message window on the user's desktop). `name` and
// `folder` as for InstanceLock: the door belongs to the lock. Stays open
// until the process ends. Returns "" or why it could not be opened.
std::string openInstanceDoor(const std::string& name, const std::filesystem::path& folder,
                             std::function<bool(Knock)> answer);

// Asks the instance whose door is `name` (and `folder`); true when it
// answered that it did. Gives up after a few seconds (an instance that is
// closing no longer answers). Windows: lets that instance take the
// foreground, which the starting program may grant.
bool knockOnInstance(const std::string& name, const std::filesystem::path& folder, Knock what);

// The main window: on this platform family a browser in app mode showing the
// page. Closing it ends the program.
struct WindowOptions {
  std::string title;
  std::string url;
  // The size the page is laid out for, in page pixels (scaled to the
  // screen, see placeWindow), and the smallest frame, in physical pixels.
  int width = 0;
  int height = 0;
  int minWidth = 0;
  int minHeight = 0;
  bool centred = true;  // placed by placeWindow; false: where the system puts it
  std::filesystem::path userDataDir;  // the browser's own profile
  std::string browser;                // a chosen browser program, "" = look for one
  // Where the taskbar groups and pins windows by program (Windows): the
  // window's AppUserModel id ("" = leave the browser's), the program a pin
  // starts (the installed one) and the name shown for it.
  std::string appId;
  std::filesystem::path relaunchProgram;
  std::string relaunchName;
};

// What the user is told when no window can be made, and the page where the
// missing browser engine can be had (the default of the browserDownload
// setting).
const char* noWindowEngineText();
const char* windowEngineDownload();

class Window {
 public:
  struct Impl;
  // Null when no window can be made: `error` is "" when no usable browser
  // engine was found, else why the one found would not start.
  static std::unique_ptr<Window> create(const WindowOptions& options, std::string& error);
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
  // Brings the window to the front, restoring it when minimised; on the
  // window's thread (dispatch). POSIX: through the window manager (wmctrl
  // or xdotool, where one is installed).
  void bringToFront();
  // Once run() has returned: "" when the window was closed by the user or
  // ended on request; otherwise what went wrong (the browser ended before
  // its window showed, or it failed), with the browser's last words when it
  // gave any. Chinese, for the user.
  std::string failure() const;

 private:
  std::unique_ptr<Impl> impl_;
};

// ---------------------------------------------------------------------------
// Installing, launchers and the uninstall entry.

// How program files and launchers are named here: the extension of a
// program file (".exe"; POSIX: "") and of a launcher (".lnk"; POSIX:
// ".desktop"). The installed program is "<install folder>/KORVANTO Vude" +
// programExtension().
std::string programExtension();
std::string shortcutExtension();

// True when two normalised paths name the same file by the rules of the
// platform's file names: Windows compares without regard to letter case
// (ordinal, as the file system does), POSIX byte for byte. Nothing is looked
// up on the disk.
bool samePathName(const std::filesystem::path& a, const std::filesystem::path& b);

// The folder for the desktop launcher. Windows: the Desktop known folder,
// else %USERPROFILE%\Desktop. POSIX: XDG_DESKTOP_DIR as set in
// <XDG config home>/user-dirs.dirs ("$HOME/..." expanded), else $HOME/Desktop.
// Not created here.
std::filesystem::path desktopFolder();

// The folder for the launcher in the programs menu. Windows:
// %APPDATA%\Microsoft\Windows\Start Menu\Programs. POSIX:
// <XDG data home>/applications. Not created here.
std::filesystem::path startMenuFolder();

// One launcher that starts the installed program.
struct Shortcut {
  std::filesystem::path file;        // the launcher file, made or replaced (folder / name + shortcutExtension())
  std::filesystem::path target;      // the program it starts, with no arguments
  std::filesystem::path workingDir;  // the folder the program starts in
  std::string name;                  // the launcher's shown name (POSIX Name=; Windows shows the file name)
  std::string description;           // the tooltip / comment
  // Where launchers can carry extra actions (POSIX desktop entries), an
  // action with this shown name that starts `target` with the single
  // argument "--uninstall"; "" = none. Windows shortcuts have none and
  // ignore it.
  std::string uninstallLabel;
};

// Makes or replaces the launcher. Windows: a .lnk through PowerShell's
// WScript.Shell (paths quoted for single-quoted PowerShell strings), run by
// `hidden`, icon = the target's first icon. POSIX: a desktop entry
// (Type=Application, Name, Comment, Exec and Path quoted by the Desktop
// Entry rules, the uninstall action), mode 755, written through a temporary
// file and renamed. Returns "" or what went wrong; callers ignore it.
std::string makeShortcut(const Shortcut& shortcut);

// The nine values of the entry in the user's list of installed programs.
struct UninstallEntry {
  std::string displayName;
  std::string displayVersion;
  std::string publisher;
  std::string displayIcon;      // the installed program file's full path
  std::string installLocation;  // the install folder's full path
  std::string urlInfoAbout;     // the maker's web site
  std::string uninstallString;  // "\"<installed program>\" --uninstall"
  std::uint32_t noModify = 1;
  std::uint32_t noRepair = 1;
};

// Writes the entry named `key` (the program's id, "KORVANTOVude").
// Windows: the key Software\Microsoft\Windows\CurrentVersion\Uninstall\<key>
// under HKEY_CURRENT_USER, created or opened with full access; the seven
// texts as REG_SZ and NoModify / NoRepair as REG_DWORD under the names
// "DisplayName", "DisplayVersion", "Publisher", "DisplayIcon",
// "InstallLocation", "URLInfoAbout", "UninstallString", "NoModify",
// "NoRepair"; a failed value is skipped. POSIX: the file
// <installLocation>/uninstall.json, one JSON object with exactly those nine
// keys (the texts as strings, the two numbers as numbers). Returns "" or
// what went wrong (the key / file could not be made); callers ignore it.
std::string writeUninstallEntry(const std::string& key, const UninstallEntry& entry);

// Deletes the entry written above (Windows: the registry key; POSIX:
// <installDir>/uninstall.json). Failures are ignored.
void deleteUninstallEntry(const std::string& key, const std::filesystem::path& installDir);

// Starts `program` with `args` without waiting for it and without a shell;
// it is not tied to this process and keeps running after this process ends
// (POSIX: a session of its own, standard input from /dev/null, standard
// output and error those of this process; Windows: a new process with no
// console window). It starts in its own folder. Returns "" or what went
// wrong.
std::string startDetached(const std::filesystem::path& program, const std::vector<std::string>& args);

// Starts, without waiting, a separate process that waits about two seconds
// and then removes `folder` with everything in it, without asking and
// without output. Windows: "cmd /c ping -n 3 127.0.0.1 >nul & rmdir /s /q
// "<folder>"" run with no window; POSIX: /bin/sh with the folder passed as
// an argument, never spliced into the command text. It starts in the
// user's home folder, never inside the folder it removes. Failures are
// ignored.
void removeFolderLater(const std::filesystem::path& folder);

// ---------------------------------------------------------------------------
// Files.

// The longest full path of a file the system takes without special
// settings, in the units of its native paths. Windows: 259 UTF-16 units
// (MAX_PATH less its end; a manifest's longPathAware is honoured only where
// the machine's long-path setting is on, which is off by default). POSIX:
// PATH_MAX (4096) less one, in bytes. Inline, so that code built without a
// platform (the fuzz targets) has it too.
inline std::size_t longestPath() {
#if defined(_WIN32)
  return 260 - 1;
#else
  return 4096 - 1;
#endif
}

// The system's folder for temporary files. Windows: GetTempPath; POSIX:
// $TMPDIR when set to an absolute path, else /tmp.
std::filesystem::path tempFolder();

// Reads the whole file into `bytes`. Returns "" or the system's error text.
std::string readWhole(const std::filesystem::path& file, std::string& bytes);

// Lets everyone start the file as a program (POSIX: mode 755). Windows:
// nothing to do, returns "". Returns "" or the system's error text.
std::string makeExecutable(const std::filesystem::path& file);

// A file written piece by piece (the update download). Every error is the
// system's own text.
class OutputFile {
 public:
  // Creates or truncates `file`, readable and writable by this user only;
  // check error() afterwards. The folder may be shared with other users
  // (a temporary folder): a link, or a file that is not this user's own
  // plain file, at that name is refused, never followed or truncated.
  explicit OutputFile(const std::filesystem::path& file);
  ~OutputFile();  // closes the file when still open
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // "" when the file is open, else why it could not be created.
  const std::string& error() const { return error_; }
  // Writes all of `bytes` (retrying short writes). "" or what went wrong.
  std::string write(std::string_view bytes);
  // Closes the file; "" or what went wrong (a late write error among it).
  std::string close();

 private:
  long long handle_ = -1;  // a descriptor or a HANDLE
  std::string error_;
};

// ---------------------------------------------------------------------------
// The update client: HTTPS GET and SHA-256.

// The head of an answer, seen before any of its body.
struct HttpHead {
  int status = 0;              // e.g. 200, 302
  bool hasLength = false;      // the answer states the length of its body
  std::uint64_t length = 0;    // that length [bytes], when hasLength
  std::string location;        // the Location header as sent; "" when none
};

struct HttpsGet {
  std::string url;  // an "https://" address; any other scheme fails as NoAnswer
  // The whole request: connecting, TLS, the head and the entire body.
  std::chrono::milliseconds timeout{30000};
  // A PEM file whose certificates are trusted besides the system's own
  // store; empty = the system's store only. Certificate chains and host
  // names are always checked.
  std::filesystem::path extraCa;
  // Once, when the head has arrived. False: the body is not read and the
  // outcome is Done.
  std::function<bool(const HttpHead&)> onHead;
  // Each piece of the body in order, at most 65,536 bytes each. False: stop
  // reading, the outcome is Stopped.
  std::function<bool(std::string_view)> onPiece;
};

enum class HttpsOutcome {
  Done,      // the head arrived and the body (when read) ended normally
  NoAnswer,  // no head: bad address, name lookup, connection, TLS or
             // certificate failure, time-out before the head
  Broken,    // the head arrived but the body did not end normally: connection
             // lost, time-out, fewer bytes than the length stated
  Stopped,   // a callback returned false
};

struct HttpsResult {
  HttpsOutcome outcome = HttpsOutcome::NoAnswer;
  std::string error;  // the system's text for NoAnswer and Broken
};

// One GET request, sent with no cookies, no credentials and no request for
// a compressed body (the pieces are the file's bytes). Redirects are never
// followed: a 3xx answer is reported through onHead like any other, with
// its Location, and the caller decides. Blocks until done; callable from any
// thread, several at once.
HttpsResult httpsGet(const HttpsGet& request);

// A SHA-256 digest computed piece by piece.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void add(std::string_view bytes);
  // The digest of everything added, as 64 lower-case hexadecimal digits.
  // Call once, after the last add.
  std::string hex();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Ends the process at once with `code`, without running destructors of
// objects other threads may still use.
[[noreturn]] void exitNow(int code);

}  // namespace vude::platform
