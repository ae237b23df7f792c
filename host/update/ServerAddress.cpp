/*
 * Splits http(s) addresses into scheme, host, port and path, so that different spellings of one
 * server compare equal. The other two public functions build on that parser: one tests that an
 * address lies under a base, the other turns a redirect's target into an absolute address. No
 * state is kept between calls.
 */
#include "update/ServerAddress.h"

namespace vude::host {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

std::optional<Origin> parseOrigin(std::string_view url) {
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F || c == '\\') return std::nullopt;
  size_t colon = url.find("://");
  if (colon == std::string_view::npos) return std::nullopt;
  Origin o;
  o.scheme = lower(url.substr(0, colon));
  if (o.scheme == "https") o.port = 443;
  else if (o.scheme == "http") o.port = 80;
  else return std::nullopt;
  std::string_view rest = url.substr(colon + 3);
  size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  if (authority.find('@') != std::string_view::npos) return std::nullopt;
  std::string_view hostPort = authority;
  std::string_view portText;
  // Brackets are handled first because an IPv6 address holds colons itself: "[::1]:8080" gives
  // host "::1" and port 8080.
  if (!hostPort.empty() && hostPort.front() == '[') {
    size_t close = hostPort.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    o.host = lower(hostPort.substr(1, close - 1));
    std::string_view after = hostPort.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      portText = after.substr(1);
    }
  } else {
    size_t c = hostPort.rfind(':');
    if (c != std::string_view::npos) {
      portText = hostPort.substr(c + 1);
      hostPort = hostPort.substr(0, c);
    }
    o.host = lower(hostPort);
  }
  while (!o.host.empty() && o.host.back() == '.') o.host.pop_back();  // "host." is "host"
  if (o.host.empty()) return std::nullopt;
  if (!portText.empty()) {
    // At most five digits keep the sum within 99999, so it cannot overflow before the range check.
    if (portText.size() > 5) return std::nullopt;
    unsigned p = 0;
    for (char c : portText) {
      if (c < '0' || c > '9') return std::nullopt;
      p = p * 10 + static_cast<unsigned>(c - '0');
    }
    if (p == 0 || p > 65535) return std::nullopt;
    o.port = p;
  }
  if (end != std::string_view::npos && rest[end] == '/') {
    std::string_view tail = rest.substr(end);
    o.path = std::string(tail.substr(0, tail.find_first_of("?#")));
  }
  return o;
}

bool onServer(std::string_view url, std::string_view base) {
  if (url.size() <= base.size() || url.substr(0, base.size()) != base || url[base.size()] != '/') return false;
  auto u = parseOrigin(url);
  auto b = parseOrigin(base);
  return u && b && *u == *b;
}

std::string resolveLocation(std::string_view from, std::string_view location) {
  if (location.find("://") != std::string_view::npos) return std::string(location);
  auto o = parseOrigin(from);
  if (!o) return std::string(location);
  const std::string scheme = o->scheme + ":";
  if (location.substr(0, 2) == "//") return scheme + std::string(location);
  // parseOrigin accepted `from`, so "://" is present and find cannot return npos here.
  size_t hostStart = from.find("://") + 3;
  size_t pathStart = from.find_first_of("/?#", hostStart);
  std::string root(from.substr(0, pathStart));
  if (!location.empty() && location.front() == '/') return root + std::string(location);
  std::string dir = o->path.empty() ? "/" : o->path.substr(0, o->path.rfind('/') + 1);
  return root + dir + std::string(location);
}

}  // namespace vude::host
