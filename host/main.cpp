// The program's entry: decides whether this start uninstalls, hands over to
// the installed copy or runs; keeps to one instance; starts the loopback
// service and shows the page in the main window until it closes.
//
//   vude              the app; started from anywhere but the install folder it
//                     installs itself there and hands over (without a
//                     desktop: serves only, see below)
//   vude --serve      serves only, from wherever it is: prints the page's
//                     address, runs until SIGINT/SIGTERM; never installs
//   vude --no-install the app, run from wherever it is (make run); so is the
//                     copy the installer starts (--installed)
//   vude --uninstall  removes the installation
#include <algorithm>
#include <functional>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Folders.h"
#include "QuitAction.h"
#include "Settings.h"
#include "SingleInstance.h"
#include "api/Product.h"
#include "install/Install.h"
#include "install/InstallNames.h"
#include "platform/Platform.h"
#include "service/DataEndpoint.h"
#include "service/Server.h"
#include "service/Service.h"
#include "update/DoUpdate.h"

namespace fs = std::filesystem;
namespace platform = vude::platform;
using namespace vude::host;

namespace {

constexpr int kWindowWidth = 1440;   // [px]
constexpr int kWindowHeight = 900;   // [px]
constexpr int kWindowMinWidth = 1100;
constexpr int kWindowMinHeight = 700;

constexpr const char* kSettingsFileName = "settings.json";

// The program's identity on the Windows taskbar: the name of its manifest's
// assembly identity.
constexpr const char* kAppUserModelId = "KORVANTO.Vude";

constexpr const char* kStartFailed = "启动失败：";
constexpr const char* kServingOnly = "没有图形界面，不开窗口：请在浏览器中打开下面的地址（按 Ctrl+C 结束）。";

bool hasArg(const std::vector<std::string>& args, const char* word) {
  return std::find(args.begin(), args.end(), word) != args.end();
}

// Exit codes: a start that could not serve or show its window is no success.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;

// Lets a data file write in progress finish, then ends the process (and with
// it the serving threads).
[[noreturn]] void end(int code = kExitOk) {
  holdDataLock();
  platform::exitNow(code);
}

// The window could not be shown: the user is told why, and so is whoever
// started the program (standard error, the exit code).
[[noreturn]] void endWithoutWindow(const std::string& why) {
  platform::alert(why, platform::kMbIconError | platform::kMbOk);
  end(kExitFailed);
}

}  // namespace

int programMain(int argc, char** argv) {
  platform::initProcess();
  const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);

  const Folders folders = computeFolders();
  std::error_code ec;
  fs::create_directories(folders.dataDir, ec);

  if (hasArg(args, kUninstallArg)) {
    uninstall(folders);
    return 0;
  }
  std::vector<std::string> problems;
  const Settings settings = loadSettings(folders.dataDir / kSettingsFileName, problems);
  // The copy the installer started never hands over again, whatever its
  // path looks like: a path that fails to compare equal must not make each
  // copy start the next one without end.
  const bool runHere = hasArg(args, "--serve") || hasArg(args, "--no-install") || hasArg(args, kInstalledArg);
  if (!runHere && install(folders, settings)) return 0;
  if (!folders.programFile.empty()) fs::remove(fs::path(folders.programFile.string() + ".old"), ec);

  // Until the service runs there is nothing to finish, so a quit request
  // (Ctrl+C while waiting for another instance, say) ends the start at once;
  // from then on it goes through the quit action.
  static std::atomic<QuitAction*> quitTarget{nullptr};
  platform::onQuitRequest([] {
    if (QuitAction* q = quitTarget.load()) (*q)();
    else platform::exitNow(0);
  });

  // A second start hands over to the running window and ends; the updated
  // program instead waits for the old one, which is ending.
  const bool windowless = hasArg(args, "--serve") || !platform::hasDisplay();
  std::function<bool()> showRunning = [&folders] {
    return platform::knockOnInstance(kInstanceLockName, folders.dataDir, platform::Knock::Show);
  };
  std::unique_ptr<platform::InstanceLock> instance;
  if (!takeSingleInstance(folders.dataDir, instance, hasArg(args, kUpdatedArg) || windowless ? nullptr : showRunning))
    return 0;

  for (const auto& p : problems) std::cerr << p << '\n';

  std::unique_ptr<Server> server;
  try {
    server = std::make_unique<Server>();
  } catch (const std::exception& e) {
    platform::alert(std::string(kStartFailed) + e.what(), platform::kMbIconError | platform::kMbOk);
    return kExitFailed;
  }
  QuitAction quit;
  quitTarget = &quit;  // main never returns from here on: it ends through end()
  // Later starts knock here: to see the window, or (an uninstall) to end
  // this one. Opened once there is something to show: a start that knocks
  // earlier, or while the missing-browser message is up, waits its turn.
  auto openDoor = [&quit, &folders, windowless] {
    platform::openInstanceDoor(kInstanceLockName, folders.dataDir, [&quit, windowless](platform::Knock k) {
      if (k == platform::Knock::Show) return quit.showWindow(windowless);
      quit();
      return true;
    });
  };
  ServiceContext context{settings, folders, server->port(), platform::hasDisplay(), [&quit] { quit(); }};
  server->start(std::make_shared<const Service>(context));
  const std::string url = "http://127.0.0.1:" + std::to_string(server->port()) + "/index.html";

  if (windowless) {
    openDoor();
    if (!hasArg(args, "--serve")) std::cout << kServingOnly << '\n';
    std::cout << url << std::endl;
    quit.waitForQuit();
    end();
  }

  platform::WindowOptions options;
  options.title = vude::product::kWindowTitle;
  // "app=1" tells the page it is in the program's window (a software
  // renderer there is the no-GPU fallback: low-power mode); the page keeps
  // the browser's menu and developer tools for support only.
  options.url = url + "?app=1" + (settings.supportTools == "1" ? "&support=1" : "");
  options.width = kWindowWidth;
  options.height = kWindowHeight;
  options.minWidth = kWindowMinWidth;
  options.minHeight = kWindowMinHeight;
  options.userDataDir = folders.browserDir;
  options.browser = settings.browser;
  // A pin of the window starts the installed program (this one when it is
  // not installed), under the program's own taskbar identity.
  options.appId = kAppUserModelId;
  std::error_code installed;
  options.relaunchProgram = fs::exists(installedProgram(folders), installed) ? installedProgram(folders) : folders.programFile;
  options.relaunchName = vude::product::kName;
  std::string startError;
  std::unique_ptr<platform::Window> window = platform::Window::create(options, startError);
  if (!window && !startError.empty()) endWithoutWindow(startError);
  if (!window) {
    if (platform::alert(platform::noWindowEngineText(), platform::kMbIconWarning | platform::kMbOkCancel) == platform::kIdOk)
      platform::shellOpen(settings.browserDownload, settings.opener);
    end(kExitFailed);
  }
  quit.attach(window.get());
  openDoor();
  window->run();
  const std::string failure = window->failure();
  window->destroy();
  if (!failure.empty()) endWithoutWindow(failure);
  end();
}
