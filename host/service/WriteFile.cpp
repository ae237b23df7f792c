#include "service/WriteFile.h"

#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace vude::host {

std::string writeFile(const fs::path& folder, const std::string& name, std::string_view bytes) {
  const fs::path target = folder / name;
  const fs::path tmp = folder / (name + ".tmp");
  const fs::path bak = folder / (name + ".bak");
  if (std::string err = platform::writeDurable(tmp, bytes); !err.empty()) return err;

  // The backup is a second name for the old file (a copy where links are not
  // possible), so <name> itself never goes missing; the rename below then
  // swaps in the new content in one step.
  std::error_code ec;
  if (fs::exists(target, ec)) {
    fs::remove(bak, ec);
    fs::create_hard_link(target, bak, ec);
    if (ec) fs::copy_file(target, bak, fs::copy_options::overwrite_existing, ec);
  }
  fs::rename(tmp, target, ec);
  if (ec) return ec.message();
  platform::syncFolder(folder);
  return "";
}

}  // namespace vude::host
