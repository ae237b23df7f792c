#pragma once
// A parsed HTTP request header turned into what the endpoints see.
#include <boost/beast/http/message.hpp>

#include "service/Http.h"

namespace vude::host {

// Method, path and query split at the first "?", and the Host, X-Vude and
// Origin headers; the body is not touched.
Request requestOf(const boost::beast::http::request_header<>& h);

}  // namespace vude::host
