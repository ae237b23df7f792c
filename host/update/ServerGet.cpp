/*
 * Sends a GET and follows redirects itself, one request per hop, comparing each target's scheme,
 * host and port with the base before asking it. All hops share one deadline, and the caller's head
 * callback is not told of redirects.
 */
#include "update/ServerGet.h"

#include "update/ServerAddress.h"

namespace vude::host {

namespace {

bool isRedirect(const platform::HttpHead& h) {
  return !h.location.empty() && (h.status == 301 || h.status == 302 || h.status == 303 || h.status == 307 ||
                                 h.status == 308);
}

}  // namespace

ServerGetResult serverGet(const ServerGet& request) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + request.timeout;
  const auto server = parseOrigin(request.base);
  ServerGetResult result;
  std::string url = request.url;
  for (int hop = 0;; ++hop) {
    // Each hop gets only what remains: if the first used 10 s of 30 s, the next has 20 s.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      result.error = "超时";
      return result;
    }
    std::string next;
    platform::HttpsGet get;
    get.url = url;
    get.timeout = left;
    get.extraCa = request.extraCa;
    get.onHead = [&](const platform::HttpHead& h) {
      if (isRedirect(h)) {
        next = resolveLocation(url, h.location);
        return false;  // its body is of no use
      }
      if (request.onHead) request.onHead(h);
      return true;
    };
    get.onPiece = request.onPiece;
    platform::HttpsResult r = platform::httpsGet(get);
    // onHead fills `next` only for a redirect, so an empty one means this result, good or bad, is
    // final.
    if (next.empty()) {
      result.outcome = r.outcome;
      result.error = r.error;
      return result;
    }
    auto to = parseOrigin(next);
    if (!server || !to || !(*to == *server)) {
      result.leftServer = true;
      result.error = "转向了别的服务器：" + next;
      return result;
    }
    // hop counts from 0, so five redirects are followed and a sixth is refused.
    if (hop >= kMaxRedirects) {
      result.error = "转向次数太多";
      return result;
    }
    url = next;
  }
}

}  // namespace vude::host
