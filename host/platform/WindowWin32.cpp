// The main window on Windows: Microsoft Edge (or the browser that is set,
// or another Chromium-family browser where Edge is missing) in app mode with a profile of its own, watched from this program's
// message loop. The browser runs in a job object that ends with this
// process; its window is placed, sized, given the program's icon and kept
// from being dragged smaller than the minimum through out-of-context
// window events, so nothing is injected into the browser. The window also
// takes the program's place on the taskbar (TaskbarWin32.cpp).
#if defined(_WIN32)

#include <deque>
#include <mutex>

#include "platform/Platform.h"
#include "platform/BrowserWindow.h"
#include "platform/TaskbarWin32.h"
#include "platform/win32/Shared.h"

namespace fs = std::filesystem;

namespace vude::platform {

namespace {

// The browsers that can show the window, in this order: Microsoft Edge,
// then the other Chromium-family browsers a machine without Edge (LTSC,
// stripped builds, Edge removed) may have. Each is found through its App
// Paths entry or, failing that, under its usual folders (each relative to
// the folders named by these environment variables).
struct KnownBrowser {
  const wchar_t* appPath;       // the App Paths key's program name
  const wchar_t* belowRoot;     // its usual place below a root folder
};
const KnownBrowser kBrowsers[] = {
    {L"msedge.exe", L"\\Microsoft\\Edge\\Application\\msedge.exe"},
    {L"chrome.exe", L"\\Google\\Chrome\\Application\\chrome.exe"},
    {L"brave.exe", L"\\BraveSoftware\\Brave-Browser\\Application\\brave.exe"},
    {L"chromium.exe", L"\\Chromium\\Application\\chrome.exe"},
};
const wchar_t* const kBrowserRoots[] = {L"ProgramFiles(x86)", L"ProgramFiles", L"LOCALAPPDATA"};
constexpr const wchar_t* kAppPaths = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

std::wstring registryText(HKEY root, const wchar_t* key, const wchar_t* value) {
  DWORD bytes = 0;
  if (::RegGetValueW(root, key, value, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS || bytes == 0)
    return L"";
  std::wstring v(bytes / sizeof(wchar_t), L'\0');
  if (::RegGetValueW(root, key, value, RRF_RT_REG_SZ, nullptr, v.data(), &bytes) != ERROR_SUCCESS) return L"";
  v.resize(::wcsnlen(v.c_str(), v.size()));
  return v;
}

// The first installed browser of the list: its App Paths entry (per user,
// then per machine), else its usual folders.
fs::path findWindowBrowser() {
  for (const KnownBrowser& b : kBrowsers) {
    const std::wstring key = std::wstring(kAppPaths) + b.appPath;
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      std::wstring p = registryText(root, key.c_str(), nullptr);
      if (!p.empty() && isFile(p)) return p;
    }
    for (const wchar_t* var : kBrowserRoots) {
      std::wstring root = envW(var);
      if (!root.empty() && isFile(root + b.belowRoot)) return root + b.belowRoot;
    }
  }
  return {};
}

constexpr DWORD kCloseGraceMs = 5000;  // for the browser to close by itself
// How often the browser's window is also looked at without an event: window
// events are not delivered everywhere (some compatibility layers), and a
// missed one must not leave the window unplaced or too small.
constexpr DWORD kWatchMs = 250;
constexpr UINT kDispatchMessage = WM_APP + 1;
constexpr const wchar_t* kMessageWindowClass = L"KORVANTOVude.dispatch";

}  // namespace

struct Window::Impl {
  WindowOptions options;
  fs::path browser;
  HANDLE job = nullptr;
  HANDLE process = nullptr;
  DWORD pid = 0;
  HWND messageWindow = nullptr;  // receives dispatched work on the window thread
  HWND browserWindow = nullptr;  // the browser's app window once it shows
  bool shown = false;            // the app window has been seen
  bool windowClosed = false;     // ... and has gone again: the program ends
  bool ending = false;           // terminate() or destroy() ends it, not the browser
  HWINEVENTHOOK hooks[3] = {};
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
  bool sizing = false;  // the user is dragging the frame
  WindowPlace place;    // where the app window was put
  std::mutex m;
  std::deque<std::function<void()>> queue;

  ~Impl() {
    for (HWINEVENTHOOK h : hooks)
      if (h) ::UnhookWinEvent(h);
    if (messageWindow) ::DestroyWindow(messageWindow);
    if (process) ::CloseHandle(process);
    if (job) ::CloseHandle(job);  // ends the browser if it is still there
  }

  void runQueued() {
    for (;;) {
      std::function<void()> fn;
      {
        std::lock_guard<std::mutex> lock(m);
        if (queue.empty()) return;
        fn = std::move(queue.front());
        queue.pop_front();
      }
      fn();
    }
  }

  // The first shown, captioned, unowned top-level window of the browser is
  // the app window: it gets its place, its size and the program's icon.
  void onShown(HWND hwnd) {
    if (browserWindow || ::GetAncestor(hwnd, GA_ROOT) != hwnd || ::GetWindow(hwnd, GW_OWNER)) return;
    if ((::GetWindowLongW(hwnd, GWL_STYLE) & WS_CAPTION) != WS_CAPTION) return;
    browserWindow = hwnd;
    shown = true;
    const WorkArea area = primaryWorkArea();
    place = appWindowPlace(options, area);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (!options.centred || area.width <= 0 || area.height <= 0) flags |= SWP_NOMOVE;
    ::SetWindowPos(hwnd, nullptr, place.x, place.y, place.width, place.height, flags);
    if (!options.appId.empty())
      setTaskbarIdentity(hwnd, {options.appId, options.relaunchProgram, options.relaunchName});
    if (bigIcon) ::SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
    if (smallIcon) ::SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
  }

  // Finds the app window when no event has told of it, and keeps its
  // minimum.
  void watch() {
    if (!browserWindow) {
      ::EnumWindows(
          [](HWND hwnd, LPARAM self) -> BOOL {
            auto* impl = reinterpret_cast<Impl*>(self);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(hwnd, &owner);
            if (owner == impl->pid && ::IsWindowVisible(hwnd)) impl->onShown(hwnd);
            return impl->browserWindow ? FALSE : TRUE;
          },
          reinterpret_cast<LPARAM>(this));
    } else if (!::IsWindow(browserWindow)) {
      closedWindow();
    } else {
      keepMinimum(browserWindow);
    }
  }

  // The app window has closed. The browser may live on without it (Edge
  // keeps running in the background when the user lets it): the program
  // ends with its window all the same, or it would hold the
  // single-instance lock with nothing on screen.
  void closedWindow() {
    browserWindow = nullptr;
    windowClosed = true;
    ::PostMessageW(messageWindow, kDispatchMessage, 0, 0);  // wakes the loop
  }

  // A frame dragged (or snapped) smaller than the minimum grows back to it,
  // keeping its top-left corner; maximised and minimised windows are left.
  void keepMinimum(HWND hwnd) {
    if (hwnd != browserWindow || sizing || ::IsIconic(hwnd) || ::IsZoomed(hwnd)) return;
    RECT r;
    if (!::GetWindowRect(hwnd, &r)) return;
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w >= options.minWidth && h >= options.minHeight) return;
    ::SetWindowPos(hwnd, nullptr, 0, 0, std::max(w, options.minWidth), std::max(h, options.minHeight),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
};

namespace {

Window::Impl* gWindow = nullptr;  // one main window per process

void CALLBACK onWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG idChild, DWORD, DWORD) {
  if (!gWindow || !hwnd || idObject != OBJID_WINDOW || idChild != CHILDID_SELF) return;
  switch (event) {
    case EVENT_OBJECT_SHOW: gWindow->onShown(hwnd); break;
    case EVENT_SYSTEM_MOVESIZESTART:
      if (hwnd == gWindow->browserWindow) gWindow->sizing = true;
      break;
    case EVENT_SYSTEM_MOVESIZEEND:
      if (hwnd == gWindow->browserWindow) gWindow->sizing = false;
      gWindow->keepMinimum(hwnd);
      break;
    case EVENT_OBJECT_LOCATIONCHANGE: gWindow->keepMinimum(hwnd); break;
    case EVENT_OBJECT_DESTROY:
      if (hwnd == gWindow->browserWindow) gWindow->closedWindow();
      break;
    default: break;
  }
}

LRESULT CALLBACK messageWindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == kDispatchMessage) {
    if (auto* impl = reinterpret_cast<Window::Impl*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA))) impl->runQueued();
    return 0;
  }
  return ::DefWindowProcW(hwnd, msg, w, l);
}

HWND makeMessageWindow(Window::Impl* impl) {
  static const ATOM cls = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = messageWindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kMessageWindowClass;
    return ::RegisterClassExW(&wc);
  }();
  if (!cls) return nullptr;
  HWND hwnd = ::CreateWindowExW(0, kMessageWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
  if (hwnd) ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl));
  return hwnd;
}

// A job that ends every process in it when its last handle closes, that
// is when this program ends, however it ends.
HANDLE makeJob() {
  HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
  if (!job) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
  info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info);
  return job;
}

}  // namespace

std::unique_ptr<Window> Window::create(const WindowOptions& o, std::string& error) {
  error.clear();
  fs::path browser = o.browser.empty() ? findWindowBrowser() : findProgram(o.browser);
  if (browser.empty()) return nullptr;
  std::error_code ec;
  fs::create_directories(o.userDataDir, ec);
  keepTranslationOff(o.userDataDir);

  auto impl = std::make_unique<Impl>();
  impl->options = o;
  impl->browser = browser;
  impl->job = makeJob();
  HINSTANCE self = ::GetModuleHandleW(nullptr);
  impl->bigIcon = static_cast<HICON>(::LoadImageW(self, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                  ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), 0));
  impl->smallIcon = static_cast<HICON>(::LoadImageW(
      self, MAKEINTRESOURCEW(1), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
  impl->messageWindow = makeMessageWindow(impl.get());
  if (!impl->messageWindow) return nullptr;

  std::wstring cmd = commandLine(browser.wstring(), appWindowArguments(o));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // Suspended until it is in the job, so that no child escapes it; in its
  // own folder, so that the folder the user started this program from is
  // not kept in use.
  const std::wstring folder = browser.parent_path().wstring();
  if (!::CreateProcessW(browser.c_str(), cmd.data(), nullptr, nullptr, FALSE,
                        CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, nullptr, folder.c_str(), &si, &pi)) {
    error = "窗口没能打开：" + browser.filename().string() + "：" + systemErrorText(::GetLastError());
    return nullptr;
  }
  if (impl->job) ::AssignProcessToJobObject(impl->job, pi.hProcess);
  impl->process = pi.hProcess;
  impl->pid = pi.dwProcessId;

  gWindow = impl.get();
  const DWORD flags = WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS;
  impl->hooks[0] = ::SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_SHOW, nullptr, onWinEvent, pi.dwProcessId, 0, flags);
  impl->hooks[1] = ::SetWinEventHook(EVENT_SYSTEM_MOVESIZESTART, EVENT_SYSTEM_MOVESIZEEND, nullptr, onWinEvent,
                                     pi.dwProcessId, 0, flags);
  impl->hooks[2] = ::SetWinEventHook(EVENT_OBJECT_DESTROY, EVENT_OBJECT_LOCATIONCHANGE, nullptr, onWinEvent,
                                     pi.dwProcessId, 0, flags);
  ::ResumeThread(pi.hThread);
  ::CloseHandle(pi.hThread);
  return std::make_unique<Window>(std::move(impl));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() {
  destroy();
  if (gWindow == impl_.get()) gWindow = nullptr;
}

// The message loop, until the browser or its app window has gone or
// terminate() posted the quit message.
void Window::run() {
  for (;;) {
    if (impl_->windowClosed) return;
    DWORD r = ::MsgWaitForMultipleObjectsEx(1, &impl_->process, kWatchMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (r == WAIT_OBJECT_0 || r == WAIT_FAILED) return;
    if (r == WAIT_TIMEOUT) {
      impl_->watch();
      continue;
    }
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return;
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

// The program that knocked granted this one the foreground (see
// knockOnInstance); the browser's window takes it from here.
void Window::bringToFront() {
  HWND hwnd = impl_->browserWindow;
  if (!hwnd || !::IsWindow(hwnd)) return;
  if (::IsIconic(hwnd)) ::ShowWindow(hwnd, SW_RESTORE);
  ::SetForegroundWindow(hwnd);
}

std::string Window::failure() const {
  if (impl_->ending || impl_->windowClosed || !impl_->process) return "";
  if (::WaitForSingleObject(impl_->process, 0) != WAIT_OBJECT_0) return "";
  DWORD code = 0;
  ::GetExitCodeProcess(impl_->process, &code);
  if (impl_->shown && code == 0) return "";  // closed by the user with its window
  return browserEndedText(impl_->browser, code == 0 ? "" : "退出码 " + std::to_string(code), "");
}

void Window::dispatch(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->queue.push_back(std::move(fn));
  }
  ::PostMessageW(impl_->messageWindow, kDispatchMessage, 0, 0);
}

void Window::terminate() {
  impl_->ending = true;
  ::PostQuitMessage(0);
}

// Asks the browser's windows to close, gives it a moment, then ends what is
// left of it.
void Window::destroy() {
  if (!impl_ || !impl_->process) return;
  impl_->ending = true;
  if (impl_->browserWindow && ::IsWindow(impl_->browserWindow) && !impl_->options.appId.empty())
    clearTaskbarIdentity(impl_->browserWindow);
  if (::WaitForSingleObject(impl_->process, 0) == WAIT_TIMEOUT) {
    ::EnumWindows(
        [](HWND hwnd, LPARAM pid) -> BOOL {
          DWORD owner = 0;
          ::GetWindowThreadProcessId(hwnd, &owner);
          if (owner == static_cast<DWORD>(pid) && ::IsWindowVisible(hwnd)) ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
          return TRUE;
        },
        static_cast<LPARAM>(impl_->pid));
    if (::WaitForSingleObject(impl_->process, kCloseGraceMs) == WAIT_TIMEOUT) {
      if (impl_->job) ::TerminateJobObject(impl_->job, 0);
      else ::TerminateProcess(impl_->process, 0);
      ::WaitForSingleObject(impl_->process, kCloseGraceMs);
    }
  }
  ::CloseHandle(impl_->process);
  impl_->process = nullptr;
}

}  // namespace vude::platform

#endif
