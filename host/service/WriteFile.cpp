#include "service/WriteFile.h"

#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace vude::host {

namespace {

// What the user can do something about, told from what is on disk (the
// platform's error texts differ and are in the system's language).
std::string whyNotWritten(const fs::path& folder, const fs::path& target, const fs::path& tmp, std::size_t bytes) {
  std::error_code ec;
  if (fs::is_directory(target, ec) || fs::is_directory(tmp, ec)) return "数据文件的位置上有一个同名的文件夹";
  if (!fs::is_directory(folder, ec)) return "数据文件夹不见了";
  const fs::space_info space = fs::space(folder, ec);
  // A little over the body: the file system needs room for its own records.
  if (!ec && space.available < bytes + 64 * 1024) return "磁盘空间不够";
  return "数据文件夹不能写入（只读或没有权限）";
}

}  // namespace

std::string writeFile(const fs::path& folder, const std::string& name, std::string_view bytes, bool keepBackup) {
  const fs::path target = folder / name;
  const fs::path tmp = folder / (name + ".tmp");
  const fs::path bak = folder / (name + ".bak");
  const fs::path newBak = folder / (name + ".bak.tmp");
  std::error_code ec;
  if (std::string err = platform::writeDurable(tmp, bytes); !err.empty()) {
    std::string why = whyNotWritten(folder, target, tmp, bytes.size());
    if (!fs::is_directory(tmp, ec)) fs::remove(tmp, ec);  // a partial file would keep a full disk full
    return why;
  }

  // The backup is a second name for the old file (a copy where links are not
  // possible), so <name> itself never goes missing; it replaces the previous
  // backup in one rename, so there is never a moment without one.
  if (!keepBackup && fs::exists(target, ec)) {
    fs::remove(newBak, ec);
    fs::create_hard_link(target, newBak, ec);
    if (ec) fs::copy_file(target, newBak, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(newBak, bak, ec);
    if (ec) fs::remove(newBak, ec);
  }
  fs::rename(tmp, target, ec);
  if (ec) {
    std::string why = whyNotWritten(folder, target, tmp, 0);
    fs::remove(tmp, ec);
    return why;
  }
  platform::syncFolder(folder);
  return "";
}

}  // namespace vude::host
