#pragma once
// One request as the endpoints see it, and one reply as they give it.
#include <string>
#include <string_view>

namespace vude::host {

struct Request {
  std::string method;   // "GET", "POST", ...
  std::string path;     // the target before "?", as sent
  std::string query;    // the target after "?", as sent
  std::string host;     // Host header
  std::string token;    // X-Vude header
  bool hasToken = false;
  std::string origin;   // Origin header
  bool hasOrigin = false;
  std::string body;           // the body, when the route keeps it
  bool bodyComplete = true;   // false: cut at the route's limit or broken off by the client
};

struct Reply {
  unsigned status = 200;
  std::string contentType;
  std::string cacheControl;
  std::string body;           // owned bytes, or
  std::string_view fixed;     // bytes that outlive the reply (compiled-in page files)
  bool useFixed = false;

  std::string_view bytes() const { return useFixed ? fixed : std::string_view(body); }
};

}  // namespace vude::host
