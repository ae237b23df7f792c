/*
 * Joins the platform's base folders with the product name into the host's paths; it only builds
 * the paths and creates no folder itself.
 */
#include "Folders.h"

#include "api/Product.h"
#include "platform/Platform.h"

namespace vude::host {

Folders computeFolders() {
  Folders f;
  f.programFile = platform::programFile();
  f.installDir = platform::localAppData() / "Programs" / product::kName;
  f.dataDir = platform::roamingAppData() / product::kName;
  f.browserDir = platform::localAppData() / product::kName / "wv2";
  return f;
}

std::filesystem::path docDir() { return platform::documentsFolder() / product::kName; }

}  // namespace vude::host
