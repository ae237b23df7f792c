// Windows 10 and 11: known folders and the profile
// variables, a named mutex as the single-instance lock, Win32 message boxes
// and the shell's "open", console programs started without a window, and
// the data file written through to the disk. The main window is
// WindowWin32.cpp, install and update operations are InstallWin32.cpp and
// HttpsWin32.cpp, the program's entry EntryWin32.cpp.
#if defined(_WIN32)

#include "platform/win32/Shared.h"  // first: the system headers below need <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <iostream>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "api/Product.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace vude::platform {

namespace {

constexpr DWORD kExplorerWaitMs = 5000;  // longest wait for Explorer showing a saved file
constexpr int kDefaultDpi = 96;          // the DPI of 100 % scaling

std::wstring systemFolder(UINT (*get)(LPWSTR, UINT)) {
  wchar_t buf[MAX_PATH];
  UINT n = get(buf, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(buf, n) : std::wstring();
}

struct Started {
  HANDLE process = nullptr;
  HANDLE thread = nullptr;
  DWORD pid = 0;
  std::string error;
};

// The folder children start in: this program's own, never the folder the
// user started it from (which would stay in use for the program's life).
fs::path childFolder() {
  static const fs::path folder = programFile().parent_path();
  return folder;
}

// CreateProcessW with the program as its own first word and every argument
// quoted for the usual command-line parser; no handles are inherited.
Started start(const fs::path& exe, const std::vector<std::string>& args, DWORD flags, WORD show) {
  Started s;
  const std::wstring folder = childFolder().wstring();
  std::wstring cmd = commandLine(exe.wstring(), args);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = show;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, flags | CREATE_UNICODE_ENVIRONMENT,
                        nullptr, folder.empty() ? nullptr : folder.c_str(), &si, &pi)) {
    s.error = exe.filename().string() + "：" + systemErrorText(::GetLastError());
    return s;
  }
  s.process = pi.hProcess;
  s.thread = pi.hThread;
  s.pid = pi.dwProcessId;
  return s;
}

void closeStarted(Started& s) {
  if (s.thread) ::CloseHandle(s.thread);
  if (s.process) ::CloseHandle(s.process);
  s.thread = s.process = nullptr;
}

std::function<void()>& quitHandler() {
  static std::function<void()> fn;
  return fn;
}

BOOL WINAPI onConsoleEvent(DWORD) {
  if (auto& fn = quitHandler()) std::thread(fn).detach();
  return TRUE;
}

// A program started from a console (for --serve) prints there; started from
// Explorer it has no console and prints nowhere.
void attachParentConsole() {
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (out != nullptr && out != INVALID_HANDLE_VALUE) return;
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  std::FILE* f = nullptr;
  ::_wfreopen_s(&f, L"CONOUT$", L"w", stdout);
  ::_wfreopen_s(&f, L"CONOUT$", L"w", stderr);
  std::cout.clear();
  std::cerr.clear();
}

}  // namespace

void initProcess() {
  attachParentConsole();
  ::SetConsoleOutputCP(CP_UTF8);
}

void onQuitRequest(std::function<void()> fn) {
  quitHandler() = std::move(fn);
  ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

fs::path programFile() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    if (n < name.size()) {
      name.resize(n);
      break;
    }
    name.resize(name.size() * 2);
  }
  // The final path, with links and junctions resolved.
  HANDLE h = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return name;
  std::wstring final(MAX_PATH, L'\0');
  DWORD n = ::GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
  if (n >= final.size()) {
    final.resize(n + 1);
    n = ::GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
  }
  ::CloseHandle(h);
  if (n == 0 || n >= final.size()) return name;
  final.resize(n);
  return withoutLongPathPrefix(final);
}

std::string env(const char* name) { return narrow(envW(widen(name).c_str())); }

fs::path localAppData() { return fs::path(envW(L"LOCALAPPDATA")); }

fs::path roamingAppData() { return fs::path(envW(L"APPDATA")); }

fs::path documentsFolder() { return knownFolder(FOLDERID_Documents, L"Documents"); }

bool hasDisplay() { return true; }

int msgBox(const std::string& text, unsigned flags) {
  int r = ::MessageBoxW(nullptr, widen(text).c_str(), widen(product::kDisplayName).c_str(), flags | MB_SETFOREGROUND);
  return r == 0 ? safeAnswer(flags) : r;
}

// A program started from a console has its standard error there (see
// attachParentConsole); one started from Explorer prints nowhere.
int alert(const std::string& text, unsigned flags) {
  std::fflush(stdout);
  std::cerr << product::kDisplayName << "：" << text << std::endl;
  return msgBox(text, flags);
}

void shellOpen(const std::string& target, const std::string& opener) {
  if (opener.empty()) {
    ::ShellExecuteW(nullptr, L"open", widen(target).c_str(), nullptr, childFolder().c_str(), SW_SHOWNORMAL);
    return;
  }
  fs::path exe = findProgram(opener);
  if (exe.empty()) return;
  Started s = start(exe, {target}, 0, SW_SHOWNORMAL);
  closeStarted(s);
}

// Explorer opens the file's folder with the file selected. It normally
// hands the request to the running shell and ends at once; one that stays
// (no shell running) is waited for a few seconds only, so the save is
// answered in any case.
void showInFolder(const fs::path& file, const std::string&) {
  fs::path exe = findProgram("explorer");
  if (exe.empty()) return;
  Started s = start(exe, {"/select,", file.string()}, CREATE_NO_WINDOW, SW_SHOWNORMAL);
  if (s.process) ::WaitForSingleObject(s.process, kExplorerWaitMs);
  closeStarted(s);
}

std::string hidden(const std::string& program, const std::vector<std::string>& args) {
  fs::path exe = findProgram(program);
  if (exe.empty()) return program + "：找不到程序";
  Started s = start(exe, args, CREATE_NO_WINDOW, SW_HIDE);
  if (!s.process) return s.error;
  ::WaitForSingleObject(s.process, INFINITE);
  DWORD code = 1;
  bool known = ::GetExitCodeProcess(s.process, &code);
  closeStarted(s);
  if (!known) return program + "：无法得知退出码";
  return code == 0 ? "" : program + " 退出码 " + std::to_string(code);
}

// A bare name is looked for in the system folders first and then along
// PATH, never in the current folder; ".exe" is added when it has no
// extension.
fs::path findProgram(const std::string& name) {
  if (name.empty()) return {};
  fs::path asked(widen(name));
  auto candidate = [](const fs::path& p) -> fs::path {
    if (isFile(p)) return p;
    if (!p.has_extension()) {
      fs::path withExe = p;
      withExe += L".exe";
      if (isFile(withExe)) return withExe;
    }
    return {};
  };
  if (asked.has_parent_path() || asked.has_root_name()) return candidate(asked);
  std::vector<std::wstring> folders = {systemFolder(::GetSystemDirectoryW), systemFolder(::GetWindowsDirectoryW)};
  for (std::wstring dir : splitPathList(envW(L"PATH"))) folders.push_back(dir);
  for (const auto& dir : folders) {
    if (dir.empty()) continue;
    if (fs::path found = candidate(fs::path(dir) / asked); !found.empty()) return found;
  }
  return {};
}

std::string writeDurable(const fs::path& file, std::string_view bytes) {
  HANDLE h = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return systemErrorText(::GetLastError());
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    DWORD piece = static_cast<DWORD>(std::min<size_t>(left, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(h, p, piece, &written, nullptr) || written == 0) {
      DWORD e = ::GetLastError();
      ::CloseHandle(h);
      return systemErrorText(e);
    }
    p += written;
    left -= written;
  }
  if (!::FlushFileBuffers(h)) {
    DWORD e = ::GetLastError();
    ::CloseHandle(h);
    return systemErrorText(e);
  }
  if (!::CloseHandle(h)) return systemErrorText(::GetLastError());
  return "";
}

// NTFS keeps renames in its journal; there is nothing to flush.
void syncFolder(const fs::path&) {}

// In physical pixels: the program is per-monitor DPI aware (its manifest),
// so the work area is the primary screen's without the taskbar and the DPI
// is the system's.
WorkArea primaryWorkArea() {
  WorkArea a;
  RECT r{};
  if (::SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0) && r.right > r.left && r.bottom > r.top) {
    a = {r.left, r.top, r.right - r.left, r.bottom - r.top, 1.0};
  } else {
    a = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), 1.0};
  }
  if (HDC screen = ::GetDC(nullptr)) {
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    if (dpi > 0) a.scale = dpi / static_cast<double>(kDefaultDpi);
  }
  return a;
}

// The lock is the named mutex's existence: whoever created it holds it
// until its handle closes. A handle to somebody else's mutex is closed at
// once, so that it does not keep that mutex alive after its owner ends.
InstanceLock::InstanceLock(const std::string& name, const fs::path&) {
  HANDLE h = ::CreateMutexW(nullptr, FALSE, widen(name).c_str());
  if (!h) return;  // Unavailable: the caller goes on without a lock
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(h);
    state_ = State::Busy;
    return;
  }
  handle_ = reinterpret_cast<long long>(h);
  state_ = State::Owned;
}

InstanceLock::~InstanceLock() {
  if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// The window is a browser in app mode, Edge first (see WindowWin32.cpp):
// what is missing is Edge, not an embedded-browser runtime.
// The door is a message-only window whose class is named for the lock, on
// a thread of its own; a knock is one message sent to it, answered with 1
// when done.
namespace {

constexpr UINT kKnockMessage = WM_APP + 7;
constexpr UINT kKnockTimeoutMs = 3000;

std::wstring doorClass(const std::string& name) { return widen(name) + L".door"; }

LRESULT CALLBACK doorProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == kKnockMessage) {
    auto* answer = reinterpret_cast<std::function<bool(Knock)>*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    const bool known = w == static_cast<WPARAM>(Knock::Show) || w == static_cast<WPARAM>(Knock::Quit);
    return answer && known && (*answer)(static_cast<Knock>(w)) ? 1 : 0;
  }
  return ::DefWindowProcW(hwnd, msg, w, l);
}

}  // namespace

// The named mutex is the session's whatever the folder: so is the door.
std::string openInstanceDoor(const std::string& name, const fs::path&, std::function<bool(Knock)> answer) {
  struct Opened {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::string error;
  };
  auto opened = std::make_shared<Opened>();
  std::thread([opened, cls = doorClass(name), answer = std::move(answer)]() mutable {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = doorProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = cls.c_str();
    HWND hwnd = nullptr;
    if (::RegisterClassExW(&wc) || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS)
      hwnd = ::CreateWindowExW(0, cls.c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    {
      std::lock_guard<std::mutex> lock(opened->m);
      if (!hwnd) opened->error = systemErrorText(::GetLastError());
      opened->done = true;
      opened->cv.notify_all();
    }
    if (!hwnd) return;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&answer));
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
  }).detach();
  std::unique_lock<std::mutex> lock(opened->m);
  opened->cv.wait(lock, [&] { return opened->done; });
  return opened->error;
}

bool knockOnInstance(const std::string& name, const fs::path&, Knock what) {
  HWND door = ::FindWindowExW(HWND_MESSAGE, nullptr, doorClass(name).c_str(), nullptr);
  if (!door) return false;
  DWORD pid = 0;
  ::GetWindowThreadProcessId(door, &pid);
  if (pid) ::AllowSetForegroundWindow(pid);
  DWORD_PTR done = 0;
  if (!::SendMessageTimeoutW(door, kKnockMessage, static_cast<WPARAM>(what), 0, SMTO_ABORTIFHUNG, kKnockTimeoutMs,
                             &done))
    return false;
  return done == 1;
}

const char* noWindowEngineText() {
  return "这台电脑没有找到微软 Edge 浏览器（Windows 10/11 一般自带），也没有找到 Chrome 等同类浏览器。\n\n"
         "点“确定”打开微软官网下载安装 Edge，装好后再打开本软件。";
}

const char* windowEngineDownload() { return "https://www.microsoft.com/edge/download"; }

void exitNow(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  ::ExitProcess(static_cast<UINT>(code));
}

}  // namespace vude::platform

#endif
