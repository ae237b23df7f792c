#include "service/DataEndpoint.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "service/DataText.h"
#include "service/JsonOut.h"
#include "service/WriteFile.h"

namespace fs = std::filesystem;

namespace vude::host {

namespace {

std::mutex& dataLock() {
  static std::mutex m;
  return m;
}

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
// dated name nothing else uses; the new path, or "" when it cannot.
std::string setAside(const fs::path& file) {
  std::string suffix(1, '.');
  suffix += stamp();
  std::error_code ec;
  for (int n = 1; n < 100; ++n) {
    fs::path to = file;
    to += n == 1 ? suffix : suffix + "-" + std::to_string(n);
    if (fs::exists(fs::symlink_status(to, ec))) continue;
    fs::rename(file, to, ec);
    return ec ? "" : utf8(to);
  }
  return "";
}

Reply notHandedOut(const fs::path& file, const std::string& why) {
  nlohmann::json body = {{"error", "数据文件读不出来"}, {"why", why}};
  if (std::string kept = setAside(file); !kept.empty()) body["kept"] = kept;
  return jsonOut(500, answer(body));
}

Reply readData(const fs::path& file) {
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  if (st.type() == fs::file_type::not_found) return jsonOut(200, "{}");  // the first run
  // Not even its kind can be told (a folder that cannot be looked into):
  // something may stand there, so it is no first run.
  if (st.type() == fs::file_type::none) return notHandedOut(file, "没有读取权限，或者正被别的程序占用");
  if (fs::is_directory(st)) return notHandedOut(file, "数据文件的位置上是一个文件夹");
  std::ifstream in(file, std::ios::binary);
  const std::uintmax_t size = fs::file_size(file, ec);
  std::string bytes;
  if (in && !ec) {
    bytes.resize(static_cast<std::size_t>(size));  // one allocation, not one per doubling
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
  }
  if (!in || ec) return notHandedOut(file, "没有读取权限，或者正被别的程序占用");
  if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) return jsonOut(200, "{}");
  if (auto problem = dataTextProblem(bytes)) return notHandedOut(file, *problem);
  return jsonOut(200, std::move(bytes));
}

}  // namespace

Reply dataEndpoint(const Request& r, const fs::path& dataDir) {
  std::lock_guard<std::mutex> lock(dataLock());
  if (r.method != "POST") return readData(dataDir / kDataFileName);
  if (!r.bodyComplete || dataTextProblem(r.body)) return jsonOut(400, "{\"error\":\"bad\"}");
  if (std::string why = writeFile(dataDir, kDataFileName, r.body); !why.empty())
    return jsonOut(500, answer({{"error", "保存失败"}, {"why", why}}));
  return jsonOut(200, kOkBody);
}

void holdDataLock() { dataLock().lock(); }

}  // namespace vude::host
