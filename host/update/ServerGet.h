#pragma once
// A GET from the update server that never leaves it: a redirect is followed
// only to the same scheme, host and port.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace vude::host {

struct ServerGet {
  std::string url;                  // where to begin
  std::string base;                 // the update server's base address
  std::chrono::milliseconds timeout{30000};  // for the whole request, redirects included
  std::filesystem::path extraCa;    // trusted besides the system's certificates
  std::function<void(const platform::HttpHead&)> onHead;  // the final answer's head
  std::function<bool(std::string_view)> onPiece;          // its body, piece by piece; false = stop
};

struct ServerGetResult {
  platform::HttpsOutcome outcome = platform::HttpsOutcome::NoAnswer;
  bool leftServer = false;  // a redirect pointed off the server (outcome NoAnswer)
  std::string error;
};

inline constexpr int kMaxRedirects = 5;  // followed per request, at most

ServerGetResult serverGet(const ServerGet& request);

}  // namespace vude::host
