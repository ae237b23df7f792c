#pragma once
// Names and texts of the installation: the installed program file, the
// launchers and the entry in the list of installed programs.
#include <filesystem>

#include "Folders.h"

namespace vude::host {

inline constexpr const char* kPublisher = "上海科凡拓技术有限公司";
inline constexpr const char* kShortcutDescription = "破碎方案三维制作软件";
inline constexpr const char* kUninstallActionName = "卸载";
inline constexpr const char* kUninstallEntryKey = "KORVANTOVude";
inline constexpr const char* kUninstallArg = "--uninstall";
inline constexpr const char* kInstalledArg = "--installed";

// <install folder>/KORVANTO Vude(.exe)
std::filesystem::path installedProgram(const Folders& folders);

// "KORVANTO Vude.lnk" / "KORVANTO Vude.desktop" in `folder`.
std::filesystem::path shortcutIn(const std::filesystem::path& folder);

}  // namespace vude::host
