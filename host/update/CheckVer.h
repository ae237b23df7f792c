#pragma once
// Fetching the version record from the update server.
#include <filesystem>
#include <string>

#include "update/Version.h"

namespace vude::host {

struct UpdateServer {
  std::string base;               // "https://..." without a trailing "/"
  std::filesystem::path extraCa;  // trusted besides the system's certificates; "" = none
};

inline constexpr std::size_t kVersionRecordLimit = 65536;  // [bytes]
inline constexpr int kVersionTimeoutS = 30;

// GETs base + "/version.json?t=<unix seconds>" and decodes the answer
// (its status is not looked at). False on a network failure, a time-out, a
// body over the 64 KiB limit or one that does not decode; `error` then says
// what went wrong.
bool checkVer(const UpdateServer& server, VerInfo& out, std::string& error);

}  // namespace vude::host
