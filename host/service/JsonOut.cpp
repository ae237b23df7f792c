/*
 * Wraps a finished body in a JSON reply that must not be cached.
 */
#include "service/JsonOut.h"

namespace vude::host {

Reply jsonOut(unsigned status, std::string body) {
  Reply r;
  r.status = status;
  r.contentType = "application/json; charset=utf-8";
  r.cacheControl = "no-store";
  r.body = std::move(body);
  return r;
}

}  // namespace vude::host
