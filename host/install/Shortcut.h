#pragma once
// The launchers of the installed program.
#include <filesystem>

namespace vude::host {

// Makes or replaces the launcher `shortcutPath` that starts `target` in its
// own folder (with an uninstall action where launchers have actions).
// Failures are ignored: the program is installed even without a launcher.
void shortcut(const std::filesystem::path& shortcutPath, const std::filesystem::path& target);

// The folders of the desktop launcher and of the programs-menu launcher.
std::filesystem::path desktop();
std::filesystem::path startMenu();

}  // namespace vude::host
