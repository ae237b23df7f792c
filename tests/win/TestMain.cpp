// The test program's entry. Started under another name or with a helper
// flag it plays a small part for a test instead of running the tests:
//   --write-args FILE ARGS...  writes ARGS, one a line, to FILE
//   --write-cwd FILE           writes the folder it was started in to FILE
//   --sleep MS                 stays running for MS milliseconds
//   as powershell.exe          writes its arguments to %VUDE_TEST_ARGS_FILE%
//   --press ID MS              waits up to MS ms for the program's message
//                              box, prints its text and presses button ID
//   as fakebrowser.exe         a browser stand-in: one captioned window of
//                              the --window-size asked for, until closed;
//                              its arguments and then the folder it was
//                              started in go to %VUDE_TEST_ARGS_FILE%
//   as lingerbrowser.exe       the same, but it stays 60 s after its window
//                              has closed (as Edge may run on in the
//                              background)
//   as crashbrowser.exe        ends at once with exit code 3, no window
//   --https-get URL [CA]       one request of the update client; prints what
//                              came back as JSON
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <iostream>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "WinTestHelpers.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace {

int writeArgs(const fs::path& file, int first, int argc, char** argv) {
  std::ofstream out(file, std::ios::binary);
  for (int i = first; i < argc; ++i) out << argv[i] << '\n';
  return out ? 0 : 2;
}

std::string currentFolder() {
  std::error_code ec;
  return fs::current_path(ec).string();
}

int writeCwd(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << currentFolder() << '\n';
  return out ? 0 : 2;
}

struct Found {
  HWND box = nullptr;
};

// A message box of the program: a dialog captioned with its display name.
BOOL CALLBACK findBox(HWND hwnd, LPARAM param) {
  wchar_t cls[16] = {}, title[64] = {};
  ::GetClassNameW(hwnd, cls, 16);
  ::GetWindowTextW(hwnd, title, 64);
  if (::IsWindowVisible(hwnd) && std::wstring(cls) == L"#32770" && std::wstring(title) == L"KORVANTO Vude 2027.1") {
    reinterpret_cast<Found*>(param)->box = hwnd;
    return FALSE;
  }
  return TRUE;
}

int press(int button, int waitMs) {
  Found f;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (!f.box) {
    ::EnumWindows(findBox, reinterpret_cast<LPARAM>(&f));
    if (f.box) break;
    if (std::chrono::steady_clock::now() > until) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  wchar_t text[1024] = {};
  ::GetDlgItemTextW(f.box, 0xFFFF, text, 1024);  // the message box's text
  std::cout << vude::wintest::utf8(text) << std::endl;
  ::PostMessageW(f.box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  // Gone before the next box is looked for.
  for (int i = 0; i < 100 && ::IsWindow(f.box) && ::IsWindowVisible(f.box); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return 0;
}

int httpsGet(const std::string& url, const std::string& ca) {
  using namespace vude::platform;
  HttpsGet g;
  g.url = url;
  g.timeout = std::chrono::milliseconds(8000);
  if (!ca.empty()) g.extraCa = fs::path(ca);
  HttpHead head;
  std::uint64_t bytes = 0;
  Sha256 digest;
  g.onHead = [&](const HttpHead& h) { head = h; return true; };
  g.onPiece = [&](std::string_view piece) { bytes += piece.size(); digest.add(piece); return true; };
  HttpsResult r = vude::platform::httpsGet(g);
  const char* outcomes[] = {"Done", "NoAnswer", "Broken", "Stopped"};
  if (!r.error.empty()) std::cerr << r.error << std::endl;
  std::cout << "{\"outcome\":\"" << outcomes[static_cast<int>(r.outcome)] << "\",\"status\":" << head.status
            << ",\"hasLength\":" << (head.hasLength ? "true" : "false") << ",\"length\":" << head.length
            << ",\"location\":\"" << head.location << "\",\"bytes\":" << bytes << ",\"sha256\":\""
            << digest.hex() << "\",\"failed\":" << (r.error.empty() ? "false" : "true") << "}" << std::endl;
  return 0;
}

LRESULT CALLBACK fakeBrowserProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_DESTROY) ::PostQuitMessage(0);
  return ::DefWindowProcW(hwnd, msg, w, l);
}

int fakeBrowser(int argc, char** argv) {
  int width = 640, height = 480;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--window-size=", 0) == 0) std::sscanf(argv[i] + 14, "%d,%d", &width, &height);
  {
    writeArgs(vude::wintest::envPath("VUDE_TEST_ARGS_FILE"), 1, argc, argv);
    std::ofstream(vude::wintest::envPath("VUDE_TEST_ARGS_FILE"), std::ios::binary | std::ios::app)
        << "cwd=" << currentFolder() << '\n';
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = fakeBrowserProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"Chrome_WidgetWin_1";
  ::RegisterClassW(&wc);
  HWND hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"KORVANTO Vude 2027.1", WS_OVERLAPPEDWINDOW, 10, 10, width,
                                height, nullptr, nullptr, wc.hInstance, nullptr);
  ::ShowWindow(hwnd, SW_SHOWNORMAL);
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  if (fs::path(argv[0]).stem() == "lingerbrowser") std::this_thread::sleep_for(std::chrono::seconds(60));
  return 0;
}

}  // namespace

int programMain(int argc, char** argv) {
  const std::string self = fs::path(argv[0]).stem().string();
  if (self == "fakebrowser" || self == "lingerbrowser") return fakeBrowser(argc, argv);
  if (self == "crashbrowser") return 3;
  if (self == "powershell") return writeArgs(vude::wintest::envPath("VUDE_TEST_ARGS_FILE"), 1, argc, argv);
  if (argc >= 3 && std::string(argv[1]) == "--write-args") return writeArgs(fs::path(argv[2]), 3, argc, argv);
  if (argc >= 3 && std::string(argv[1]) == "--write-cwd") return writeCwd(fs::path(argv[2]));
  if (argc >= 3 && std::string(argv[1]) == "--sleep") {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(argv[2])));
    return 0;
  }
  if (argc >= 4 && std::string(argv[1]) == "--press") return press(std::stoi(argv[2]), std::stoi(argv[3]));
  if (argc >= 3 && std::string(argv[1]) == "--https-get") return httpsGet(argv[2], argc >= 4 ? argv[3] : "");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
