/*
 * Appends the platform's extension to the product name as text before joining the folder, so
 * installing and uninstalling arrive at the same paths.
 */
#include "install/InstallNames.h"

#include "api/Product.h"
#include "platform/Platform.h"

namespace vude::host {

std::filesystem::path installedProgram(const Folders& folders) {
  return folders.installDir / (std::string(product::kName) + platform::programExtension());
}

std::filesystem::path shortcutIn(const std::filesystem::path& folder) {
  return folder / (std::string(product::kName) + platform::shortcutExtension());
}

}  // namespace vude::host
