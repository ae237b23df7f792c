#include "service/DataEndpoint.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "service/DataText.h"
#include "service/JsonOut.h"
#include "service/Query.h"
#include "service/WriteFile.h"

namespace fs = std::filesystem;

namespace vude::host {

namespace {

std::mutex& dataLock() {
  static std::mutex m;
  return m;
}

// Set, under the lock, once a damaged data file has been moved aside while a
// readable backup was there: until the process ends that backup may be the
// only copy of the user's schemes, so saves made meanwhile (a fresh start,
// or the restore itself) never take its place.
bool backupHeld = false;
// The answer that offered the backup, repeated to a read until the first
// save (the user's choice) so that a page reloaded before choosing asks again.
std::optional<std::string> offerPending;

inline constexpr const char* kBackupSuffix = ".bak";

// Date and time (UTC) for a file name, "20270114-093012".
std::string stamp() {
  using namespace std::chrono;
  const auto now = floor<seconds>(system_clock::now());
  const auto day = floor<days>(now);
  const year_month_day ymd{day};
  const hh_mm_ss hms{now - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02u%02u-%02d%02d%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return text;
}

std::string answer(const nlohmann::json& body) {
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A path as UTF-8 text for an answer, whatever the system's own encoding.
std::string utf8(const fs::path& p) {
  const std::u8string u = p.u8string();
  return std::string(reinterpret_cast<const char*>(u.data()), u.size());
}

// Moves what stands at the data file's place aside, unchanged, under a
// dated name nothing else uses; the new path, or empty when it cannot.
fs::path setAside(const fs::path& file) {
  std::string suffix(1, '.');
  suffix += stamp();
  std::error_code ec;
  for (int n = 1; n < 100; ++n) {
    fs::path to = file;
    to += n == 1 ? suffix : suffix + "-" + std::to_string(n);
    if (fs::exists(fs::symlink_status(to, ec))) continue;
    fs::rename(file, to, ec);
    return ec ? fs::path() : to;
  }
  return {};
}

// The whole content of a regular file, or nullopt when it cannot be read.
std::optional<std::string> readBytes(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  const std::uintmax_t size = fs::file_size(file, ec);
  if (!in || ec) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');  // one allocation, not one per doubling
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  if (in.bad()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

bool blank(std::string_view bytes) { return bytes.find_first_not_of(" \t\r\n") == std::string_view::npos; }

fs::path backupOf(const fs::path& file) {
  fs::path bak = file;
  bak += kBackupSuffix;
  return bak;
}

// A backup the page could restore: readable, not blank, and valid data.
bool restorable(const fs::path& bak) {
  const auto bytes = readBytes(bak);
  return bytes && !blank(*bytes) && !dataTextProblem(*bytes);
}

// The backup's last change [ms since 1970], 0 when unknown.
long long changedMs(const fs::path& file) {
  using namespace std::chrono;
  std::error_code ec;
  const auto t = fs::last_write_time(file, ec);
  if (ec) return 0;
  return duration_cast<milliseconds>(file_clock::to_sys(t).time_since_epoch()).count();
}

// After the damaged file went aside: a backup the page could restore is held
// for the session and copied beside the damaged file, where no later save
// reaches it (the next session rotates data.json.bak as usual).
void offerBackup(const fs::path& file, const fs::path& kept, nlohmann::json& body) {
  const fs::path bak = backupOf(file);
  if (!restorable(bak)) return;
  backupHeld = true;
  fs::path copy = kept;
  copy += kBackupSuffix;
  std::error_code ec;
  fs::copy_file(bak, copy, fs::copy_options::skip_existing, ec);
  body["bak"] = utf8(ec ? bak : copy);
  body["bakTime"] = changedMs(bak);
}

// No data file but a readable backup: no first run, for a backup is only
// made from an earlier data file. Most likely a session ended before the
// user chose what to do with a damaged file, so the choice is offered again.
std::optional<Reply> orphanBackup(const fs::path& file) {
  const fs::path bak = backupOf(file);
  if (!restorable(bak)) return std::nullopt;
  backupHeld = true;
  offerPending = answer({{"error", "数据文件读不出来"},
                         {"why", "数据文件不见了，只找到上一次保存的备份"},
                         {"bak", utf8(bak)},
                         {"bakTime", changedMs(bak)}});
  return jsonOut(500, *offerPending);
}

Reply notHandedOut(const fs::path& file, const std::string& why) {
  nlohmann::json body = {{"error", "数据文件读不出来"}, {"why", why}};
  if (const fs::path kept = setAside(file); !kept.empty()) {
    body["kept"] = utf8(kept);
    offerBackup(file, kept, body);
    if (body.contains("bak")) offerPending = answer(body);
  }
  return jsonOut(500, answer(body));
}

Reply readData(const fs::path& file) {
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  if (st.type() == fs::file_type::not_found) {  // the first run, or a choice not made yet
    if (offerPending) return jsonOut(500, *offerPending);
    if (auto offer = orphanBackup(file)) return std::move(*offer);
    return jsonOut(200, "{}");
  }
  // Not even its kind can be told (a folder that cannot be looked into):
  // something may stand there, so it is no first run.
  if (st.type() == fs::file_type::none) return notHandedOut(file, "没有读取权限，或者正被别的程序占用");
  if (fs::is_directory(st)) return notHandedOut(file, "数据文件的位置上是一个文件夹");
  std::optional<std::string> bytes = readBytes(file);
  if (!bytes) return notHandedOut(file, "没有读取权限，或者正被别的程序占用");
  if (blank(*bytes)) return jsonOut(200, "{}");
  if (auto problem = dataTextProblem(*bytes)) return notHandedOut(file, *problem);
  return jsonOut(200, std::move(*bytes));
}

// The held backup's bytes, for the page to show and restore; only while it
// is held, so what the page restores is what it was offered.
Reply readBackup(const fs::path& file) {
  std::optional<std::string> bytes = backupHeld ? readBytes(backupOf(file)) : std::nullopt;
  if (!bytes || dataTextProblem(*bytes)) return jsonOut(404, answer({{"error", "备份文件读不出来"}}));
  return jsonOut(200, std::move(*bytes));
}

}  // namespace

Reply dataEndpoint(const Request& r, const fs::path& dataDir) {
  std::lock_guard<std::mutex> lock(dataLock());
  if (r.method != "POST") {
    if (queryValue(r.query, "from").value_or("") == "bak") return readBackup(dataDir / kDataFileName);
    return readData(dataDir / kDataFileName);
  }
  if (!r.bodyComplete || dataTextProblem(r.body)) return jsonOut(400, "{\"error\":\"bad\"}");
  if (std::string why = writeFile(dataDir, kDataFileName, r.body, backupHeld); !why.empty())
    return jsonOut(500, answer({{"error", "保存失败"}, {"why", why}}));
  offerPending.reset();
  return jsonOut(200, kOkBody);
}

void holdDataLock() { dataLock().lock(); }

}  // namespace vude::host
