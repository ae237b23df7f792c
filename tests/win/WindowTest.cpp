// The main window with a stand-in browser (this test program under another
// name): placed and sized by the program in physical pixels from the work
// area, kept from
// being made smaller than the minimum, ended by terminate() through
// dispatch, and closed by destroy(). Needs a desktop (wine under Xvfb).
#include <gtest/gtest.h>

#include <windows.h>
#include <propsys.h>

#include <thread>

#include "WinTestHelpers.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace vude::platform {
namespace {

struct Found {
  HWND hwnd = nullptr;
};

// The stand-in browser's window (its class is the one Chromium uses).
HWND browserWindow() {
  Found f;
  ::EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        auto* f = reinterpret_cast<Found*>(p);
        wchar_t cls[32] = {};
        ::GetClassNameW(h, cls, 32);
        if (std::wstring(cls) == L"Chrome_WidgetWin_1" && ::IsWindowVisible(h)) {
          f->hwnd = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&f));
  return f.hwnd;
}

// The shell's AppUserModel property keys: this format id, property 5 the id.
constexpr GUID kAppUserModel = {0x9f4c2855, 0x9f79, 0x4b39, {0xa8, 0xd0, 0xe1, 0xd4, 0x2d, 0xe1, 0xd5, 0xf3}};

// The AppUserModel id the shell reads from a window ("" when none).
std::wstring windowAppId(HWND hwnd) {
  using GetStoreFn = HRESULT(WINAPI*)(HWND, REFIID, void**);
  const auto get = reinterpret_cast<GetStoreFn>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"shell32.dll"), "SHGetPropertyStoreForWindow")));
  IPropertyStore* store = nullptr;
  if (!get || FAILED(get(hwnd, IID_IPropertyStore, reinterpret_cast<void**>(&store))) || !store) return L"";
  const PROPERTYKEY key{kAppUserModel, 5};
  PROPVARIANT v;
  ::PropVariantInit(&v);
  std::wstring id;
  if (SUCCEEDED(store->GetValue(key, &v)) && v.vt == VT_LPWSTR && v.pwszVal) id = v.pwszVal;
  ::PropVariantClear(&v);
  store->Release();
  return id;
}

// Whether the shell keeps a window's properties (set through one store,
// read back through another), tried with the shell's own calls on a window
// of this test's own, which the program never touches.
bool shellKeepsWindowProperties() {
  HWND own = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  using GetStoreFn = HRESULT(WINAPI*)(HWND, REFIID, void**);
  const auto get = reinterpret_cast<GetStoreFn>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"shell32.dll"), "SHGetPropertyStoreForWindow")));
  IPropertyStore* store = nullptr;
  if (get && SUCCEEDED(get(own, IID_IPropertyStore, reinterpret_cast<void**>(&store))) && store) {
    PROPVARIANT v;
    ::PropVariantInit(&v);
    static wchar_t probe[] = L"KORVANTO.Vude.probe";
    v.vt = VT_LPWSTR;
    v.pwszVal = probe;  // SetValue copies it
    store->SetValue(PROPERTYKEY{kAppUserModel, 5}, v);
    store->Commit();
    store->Release();
  }
  const bool kept = windowAppId(own) == L"KORVANTO.Vude.probe";
  ::DestroyWindow(own);
  return kept;
}

// The program's window options, with a stand-in browser and its profile in `dir`.
WindowOptions standInOptions(const fs::path& dir, const fs::path& browser) {
  WindowOptions o;
  o.title = "KORVANTO Vude 2027.1 · 破碎方案三维制作";
  o.url = "http://127.0.0.1:1/index.html";
  o.width = 1440;
  o.height = 900;
  o.minWidth = 1100;
  o.minHeight = 700;
  o.userDataDir = dir / "wv2";
  o.browser = browser.string();
  return o;
}

// Wine without a display makes no windows at all.
bool canMakeWindows() {
  HWND probe = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (probe) ::DestroyWindow(probe);
  return probe != nullptr;
}

TEST(WindowsWindow, PlacedCentredKeptAtItsMinimumAndClosed) {
  if (!canMakeWindows()) GTEST_SKIP() << "no desktop to make windows on";
  const fs::path dir = wintest::freshFolder("window");
  const fs::path browser = dir / "fakebrowser.exe";
  fs::copy_file(wintest::selfProgram(), browser);
  wintest::EnvGuard args("VUDE_TEST_ARGS_FILE", (dir / "args.txt").string().c_str());

  WindowOptions o = standInOptions(dir, browser);
  o.appId = "KORVANTO.Vude.test";
  o.relaunchProgram = dir / "KORVANTO Vude.exe";
  o.relaunchName = "KORVANTO Vude";
  std::string error;
  auto window = Window::create(o, error);
  ASSERT_TRUE(window);

  RECT placed{}, kept{};
  std::wstring appId;
  bool sawWindow = false;
  std::thread user([&] {
    HWND h = nullptr;
    sawWindow = wintest::eventually([&] { return (h = browserWindow()) != nullptr; }, 20s);
    if (sawWindow) {
      // The stand-in opens at (10, 10); the program moves it once it shows.
      wintest::eventually([&] { ::GetWindowRect(h, &placed); return placed.left != 10; }, 10s);
      appId = windowAppId(h);
      // Then a user makes it small.
      ::SetWindowPos(h, nullptr, 0, 0, 800, 500, SWP_NOMOVE | SWP_NOZORDER);
      wintest::eventually([&] { ::GetWindowRect(h, &kept); return kept.right - kept.left >= 1100; }, 10s);
    }
    window->dispatch([&] { window->terminate(); });
  });
  window->run();  // until terminate() arrives through dispatch
  user.join();
  ASSERT_TRUE(sawWindow);
  // The desktop (1920 × 1200 at 96 DPI) holds 1440 × 900: centred in its
  // work area.
  RECT area{};
  ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
  EXPECT_EQ(placed.left, area.left + centredStart(area.right - area.left, 1440));
  EXPECT_EQ(placed.top, area.top + centredStart(area.bottom - area.top, 900));
  EXPECT_EQ(placed.right - placed.left, 1440);
  EXPECT_EQ(placed.bottom - placed.top, 900);
  EXPECT_EQ(kept.right - kept.left, 1100);
  // Its taskbar identity is the program's, not the browser's: where the
  // shell keeps window properties at all (wine's does not, so there only
  // a real Windows confirms it, see the README).
  if (shellKeepsWindowProperties()) EXPECT_EQ(appId, L"KORVANTO.Vude.test");
  EXPECT_EQ(kept.bottom - kept.top, 700);

  window->destroy();
  EXPECT_TRUE(wintest::eventually([&] { return browserWindow() == nullptr; }, 10s)) << "the browser closed";
  const std::string given = wintest::slurp(dir / "args.txt");
  EXPECT_NE(given.find("--app=http://127.0.0.1:1/index.html\n"), std::string::npos) << given;
  EXPECT_NE(given.find("--user-data-dir=" + (dir / "wv2").string() + "\n"), std::string::npos) << given;
  // Started in its own folder, not in whatever folder this program was started from.
  EXPECT_NE(given.find("cwd=" + dir.string() + "\n"), std::string::npos) << given;
}

// The app window's end ends the program even when the browser runs on
// without it; a browser that ends before its window ever showed is a failed
// start, not a closed window.
TEST(WindowsWindow, EndsWithItsWindowAndReportsABrowserThatNeverShowedOne) {
  if (!canMakeWindows()) GTEST_SKIP() << "no desktop to make windows on";
  const fs::path dir = wintest::freshFolder("window-end");
  wintest::EnvGuard args("VUDE_TEST_ARGS_FILE", (dir / "args.txt").string().c_str());
  struct Case {
    const char* browser;
    bool closeIt;        // the user closes the window once it shows
    bool failed;         // failure() says why
  };
  for (const Case c : {Case{"lingerbrowser.exe", true, false}, Case{"crashbrowser.exe", false, true}}) {
    const fs::path browser = dir / c.browser;
    fs::copy_file(wintest::selfProgram(), browser, fs::copy_options::overwrite_existing);
    const WindowOptions o = standInOptions(dir, browser);
    std::string error;
    auto window = Window::create(o, error);
    ASSERT_TRUE(window) << c.browser << ": " << error;
    std::thread user;
    if (c.closeIt) {
      user = std::thread([] {
        HWND h = nullptr;
        RECT r{};
        // Once the program has taken the window (and moved it from where the stand-in opens it).
        if (wintest::eventually([&] { return (h = browserWindow()) != nullptr; }, 20s) &&
            wintest::eventually([&] { ::GetWindowRect(h, &r); return r.left != 10; }, 10s))
          ::PostMessageW(h, WM_CLOSE, 0, 0);
      });
    }
    const auto start = std::chrono::steady_clock::now();
    window->run();
    const auto ran = std::chrono::steady_clock::now() - start;
    if (user.joinable()) user.join();
    EXPECT_LT(ran, 30s) << c.browser << ": the program did not wait for the browser to end";
    const std::string failure = window->failure();
    EXPECT_EQ(!failure.empty(), c.failed) << c.browser << ": " << failure;
    if (c.failed) EXPECT_NE(failure.find("退出码 3"), std::string::npos) << failure;
    window->destroy();
  }
}

}  // namespace
}  // namespace vude::platform
