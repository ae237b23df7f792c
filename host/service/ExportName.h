#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace vude::host {

// Name used when nothing is left of the asked-for name.
inline constexpr const char* kFallbackExportName = "导出文件";

// The asked-for file name made safe to create inside the export folder: path
// separators, characters no file name may hold (\ / : * ? " < > |), control
// characters, direction controls and broken UTF-8 are removed (not
// replaced), white space is trimmed at both ends and dots at the end dropped;
// an empty or dots-only result becomes 导出文件, and a name that Windows keeps
// for a device (CON, NUL, COM1, ... with any extension) gets a leading "_",
// and a bare extension (".vude") is given 导出文件 as its base.
// Exported files travel to Windows machines, so its rules apply everywhere.
std::string cleanExportName(std::string_view asked);

struct NameParts {
  std::string base;
  std::string extension;  // from the last "." on, "" when there is none
};
NameParts splitExportName(const std::string& name);

// The first of name, "base (2).ext", "base (3).ext", ... at which nothing
// exists in `folder`; a base too long for a file name with its number and
// extension, or for a full path the system takes (platform::longestPath),
// is shortened.
std::filesystem::path freeExportPath(const std::filesystem::path& folder, const std::string& name);

}  // namespace vude::host
