#pragma once
// Addresses on the update server: what is on it, and where a redirect leads.
#include <optional>
#include <string>
#include <string_view>

namespace vude::host {

// The parts of an absolute address that decide which server answers.
struct Origin {
  std::string scheme;  // lower case
  std::string host;    // lower case; an IPv6 address without its brackets
  unsigned port = 0;   // the scheme's default when none is written
  std::string path;    // from the first "/" up to "?" or "#"; "" when none
  bool operator==(const Origin& o) const { return scheme == o.scheme && host == o.host && port == o.port; }
};

// Parses an absolute http(s) address. Empty for anything else, and for an
// address carrying user information ("https://a:b@host/") or characters a
// client could read differently (back-slashes, spaces, control characters).
std::optional<Origin> parseOrigin(std::string_view url);

// True when `url` lies on the update server `base` (an address without a
// trailing "/"): the text begins with base + "/", and the parsed scheme,
// host and port are the base's.
bool onServer(std::string_view url, std::string_view base);

// The absolute address a Location header names, seen from `from`.
std::string resolveLocation(std::string_view from, std::string_view location);

}  // namespace vude::host
