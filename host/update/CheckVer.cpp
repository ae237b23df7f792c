#include "update/CheckVer.h"

#include <chrono>

#include "update/ServerGet.h"

namespace vude::host {

bool checkVer(const UpdateServer& server, VerInfo& out, std::string& error) {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch());
  ServerGet get;
  get.url = server.base + "/version.json?t=" + std::to_string(now.count());
  get.base = server.base;
  get.timeout = std::chrono::seconds(kVersionTimeoutS);
  get.extraCa = server.extraCa;
  std::string body;
  bool tooLarge = false;
  get.onPiece = [&](std::string_view piece) {
    if (body.size() + piece.size() > kVersionRecordLimit) {
      tooLarge = true;
      return false;
    }
    body.append(piece);
    return true;
  };
  ServerGetResult r = serverGet(get);
  if (tooLarge) {
    error = "版本记录太大";
    return false;
  }
  if (r.outcome != platform::HttpsOutcome::Done) {
    error = r.error;
    return false;
  }
  if (!parseVerInfo(body, out)) {
    error = "版本记录读不懂";
    return false;
  }
  return true;
}

}  // namespace vude::host
