/*
 * Decides from a request's headers whether it may proceed, and builds the fixed reply that the
 * server sends when it may not.
 */
#include "service/Guard.h"

namespace vude::host {

bool guardPasses(const Request& r, const std::string& token, unsigned short port) {
  if (!r.hasToken || r.token != token) return false;
  if (r.host.rfind("127.0.0.1:", 0) != 0) return false;
  if (r.hasOrigin && r.origin != "http://127.0.0.1:" + std::to_string(port)) return false;
  return true;
}

Reply forbidden() {
  Reply r;
  r.status = 403;
  r.contentType = "text/plain; charset=utf-8";
  r.cacheControl = "no-store";
  r.body = "forbidden\n";
  return r;
}

}  // namespace vude::host
