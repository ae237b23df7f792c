#include "service/DataEndpoint.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "service/JsonOut.h"
#include "service/WriteFile.h"

namespace fs = std::filesystem;

namespace vude::host {

namespace {

std::mutex& dataLock() {
  static std::mutex m;
  return m;
}

// A JSON object or the literal null; validated without building the tree.
bool isObjectOrNull(std::string_view body) {
  if (!nlohmann::json::accept(body)) return false;
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  size_t first = body.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && (body[first] == '{' || body[first] == 'n');
}

Reply readData(const fs::path& file) {
  std::error_code ec;
  if (fs::is_regular_file(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in && (text << in.rdbuf()) && !in.bad()) return jsonOut(200, text.str());
  }
  return jsonOut(200, "{}");
}

}  // namespace

Reply dataEndpoint(const Request& r, const fs::path& dataDir) {
  std::lock_guard<std::mutex> lock(dataLock());
  if (r.method != "POST") return readData(dataDir / kDataFileName);
  if (!r.bodyComplete || !isObjectOrNull(r.body)) return jsonOut(400, "{\"error\":\"bad\"}");
  if (!writeFile(dataDir, kDataFileName, r.body).empty()) return jsonOut(500, kSaveFailedBody);
  return jsonOut(200, kOkBody);
}

void holdDataLock() { dataLock().lock(); }

}  // namespace vude::host
