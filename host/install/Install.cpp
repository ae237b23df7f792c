#include "install/Install.h"

#include <memory>
#include <string>

#include "api/Product.h"
#include "install/CopyFile.h"
#include "install/InstallNames.h"
#include "install/Shortcut.h"
#include "SingleInstance.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace vude::host {

namespace {

constexpr int kInstallFailedExit = 1;

// Without "." and ".." parts, doubled separators and a trailing separator.
fs::path normalised(const fs::path& p) {
  fs::path n = p.lexically_normal();
  if (!n.has_filename() && n.has_parent_path() && n != n.root_path()) n = n.parent_path();
  return n;
}

platform::UninstallEntry uninstallEntry(const Folders& folders, const Settings& settings) {
  const fs::path program = installedProgram(folders);
  platform::UninstallEntry e;
  e.displayName = product::kDisplayName;
  e.displayVersion = product::kVersion;
  e.publisher = kPublisher;
  e.displayIcon = program.string();
  e.installLocation = folders.installDir.string();
  e.urlInfoAbout = settings.website;
  e.uninstallString.append("\"").append(program.string()).append("\" ").append(kUninstallArg);
  return e;
}

}  // namespace

bool install(const Folders& folders, const Settings& settings) {
  const fs::path program = installedProgram(folders);
  if (folders.programFile.empty()) return false;  // nothing to copy from: run where it is
  if (platform::samePathName(normalised(folders.programFile), normalised(program))) return false;
  // The program's own path has its links resolved, the install folder's may
  // not (a home reached through a link): the same file is the same program,
  // or the installed copy would install itself again and again.
  std::error_code same;
  if (fs::equivalent(folders.programFile, program, same)) return false;

  std::error_code ec;
  fs::create_directories(folders.installDir, ec);  // a failure shows in the copy
  if (std::string e = copyFile(folders.programFile, program); !e.empty()) {
    std::string text = "安装没有成功：";
    text.append(e).append("\n\n请关掉正在运行的 ").append(product::kName).append(" 再试一次。");
    platform::msgBox(text, platform::kMbIconError | platform::kMbOk);
    platform::exitNow(kInstallFailedExit);
  }

  shortcut(shortcutIn(desktop()), program);
  fs::create_directories(startMenu(), ec);
  shortcut(shortcutIn(startMenu()), program);
  platform::writeUninstallEntry(kUninstallEntryKey, uninstallEntry(folders, settings));
  platform::startDetached(program, {kInstalledArg});
  return true;
}

void uninstall(const Folders& folders) {
  const std::string question =
      std::string("要卸载 ") + product::kName + " 吗？\n\n保存的方案会留在电脑上，重新安装后还在。";
  const int answer = platform::msgBox(question, platform::kMbIconQuestion | platform::kMbYesNo);
  if (answer != platform::kIdYes) return;
  // A running copy would keep its program file, and with it the install
  // folder, in use: it is closed first, or nothing is removed.
  std::unique_ptr<platform::InstanceLock> instance;
  if (!closeRunningInstance(folders.dataDir, instance)) return;
  std::error_code ec;
  fs::remove(shortcutIn(desktop()), ec);
  fs::remove(shortcutIn(startMenu()), ec);
  platform::deleteUninstallEntry(kUninstallEntryKey, folders.installDir);
  // The notice comes first: while it is open this program still runs from
  // the install folder, and a removal started earlier could miss its file.
  platform::msgBox(std::string(product::kName) + " 已卸载。", platform::kMbIconInfo | platform::kMbOk);
  platform::removeFolderLater(folders.installDir);
}

}  // namespace vude::host
