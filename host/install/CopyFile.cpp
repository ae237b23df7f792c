/*
 * Replaces a file by renaming, after the whole source has been read and its copy written, so an
 * error up to that point leaves the destination untouched.
 */
#include "install/CopyFile.h"

#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace vude::host {

std::string copyFile(const fs::path& source, const fs::path& destination) {
  std::string bytes;
  if (std::string e = platform::readWhole(source, bytes); !e.empty()) return e;
  // Both names lie in the destination's own folder, which keeps the renames within one directory.
  const fs::path fresh = destination.string() + ".new";
  const fs::path old = destination.string() + ".old";
  if (std::string e = platform::writeDurable(fresh, bytes); !e.empty()) return e;
  if (std::string e = platform::makeExecutable(fresh); !e.empty()) return e;
  std::error_code ec;
  // A missing ".old" is no error for remove().
  fs::remove(old, ec);
  if (fs::exists(destination, ec)) {
    fs::rename(destination, old, ec);
    if (ec) return ec.message();
  }
  fs::rename(fresh, destination, ec);
  if (ec) return ec.message();
  platform::syncFolder(destination.parent_path());
  return "";
}

}  // namespace vude::host
