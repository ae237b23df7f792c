/*
 * Copies the two paths and the fixed product texts into one platform::Shortcut and leaves building
 * the launcher to the platform layer, to which the two folder lookups forward directly as well.
 */
#include "install/Shortcut.h"

#include "api/Product.h"
#include "install/InstallNames.h"
#include "platform/Platform.h"

namespace vude::host {

void shortcut(const std::filesystem::path& shortcutPath, const std::filesystem::path& target) {
  platform::Shortcut s;
  s.file = shortcutPath;
  s.target = target;
  s.workingDir = target.parent_path();
  s.name = product::kName;
  s.description = kShortcutDescription;
  s.uninstallLabel = kUninstallActionName;
  platform::makeShortcut(s);
}

std::filesystem::path desktop() { return platform::desktopFolder(); }

std::filesystem::path startMenu() { return platform::startMenuFolder(); }

}  // namespace vude::host
