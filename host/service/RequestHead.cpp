#include "service/RequestHead.h"

#include <utility>  // before Asio: its coroutine header needs std::exchange

#include <boost/beast/http.hpp>

namespace http = boost::beast::http;

namespace vude::host {

Request requestOf(const http::request_header<>& h) {
  Request r;
  r.method = std::string(h.method_string());
  std::string_view target(h.target().data(), h.target().size());
  size_t q = target.find('?');
  r.path = std::string(target.substr(0, q));
  if (q != std::string_view::npos) r.query = std::string(target.substr(q + 1));
  // Two Host headers: which one a client meant cannot be told, so neither
  // counts (the guard then refuses the request).
  if (auto it = h.find(http::field::host); it != h.end() && h.count(http::field::host) == 1)
    r.host = std::string(it->value());
  if (auto it = h.find("X-Vude"); it != h.end()) {
    r.hasToken = true;
    r.token = std::string(it->value());
  }
  if (auto it = h.find(http::field::origin); it != h.end()) {
    r.hasOrigin = true;
    r.origin = std::string(it->value());
  }
  return r;
}

}  // namespace vude::host
