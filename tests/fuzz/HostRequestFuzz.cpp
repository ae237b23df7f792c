// Fuzz target over the host's request handling without a socket: the bytes
// are a raw HTTP request for the server's parser; its head goes through the
// guard, the query reader and the export-name cleaner, and the input as a
// whole is checked as a data file body. It stops when a cleaned name could
// leave the export folder or is no file name Windows would keep.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <utility>  // before Asio: its coroutine header needs std::exchange

#include <boost/beast/core/error.hpp>
#include <boost/beast/http.hpp>

#include <nlohmann/json.hpp>

#include "api/Nesting.h"
#include "service/DataText.h"
#include "service/ExportName.h"
#include "service/Guard.h"
#include "service/Query.h"
#include "service/RequestHead.h"

namespace http = boost::beast::http;

namespace {

void stop(const char* why, const std::string& name) {
  std::fprintf(stderr, "%s: [%s]\n", why, name.c_str());
  std::abort();
}

bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

void checkName(std::string_view asked) {
  const std::string name = vude::host::cleanExportName(asked);
  if (name.empty()) stop("empty name", name);
  if (!validUtf8(name)) stop("broken UTF-8", name);
  for (unsigned char c : name)
    if (c < 0x20 || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
      stop("forbidden character", name);
  if (name.back() == '.' || name.back() == ' ') stop("dot or space at the end", name);
  if (name.find("\xE2\x80\xAE") != std::string::npos) stop("direction control", name);
  std::string stem = name.substr(0, name.find('.'));
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (stem == "CON" || stem == "NUL" || stem == "AUX" || stem == "PRN" || stem == "COM1" || stem == "LPT1")
    stop("device name", name);
  // The free path inside a folder that does not exist: every candidate is
  // free, so this is the name as it would be saved.
  const std::filesystem::path folder = "/nonexistent-vude-fuzz";
  const std::filesystem::path file = vude::host::freeExportPath(folder, name);
  if (file.parent_path() != folder) stop("left the folder", file.string());
  if (file.filename().string().size() > 255) stop("name too long", file.filename().string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  http::request_parser<http::string_body> parser;
  parser.header_limit(64 * 1024);
  parser.body_limit(1 << 20);
  boost::beast::error_code ec;
  parser.eager(true);
  parser.put(boost::asio::buffer(bytes.data(), bytes.size()), ec);
  if (parser.is_header_done()) {
    const vude::host::Request r = vude::host::requestOf(parser.get().base());
    (void)vude::host::guardPasses(r, "1", 8080);
    if (auto name = vude::host::queryValue(r.query, "name")) checkName(*name);
    (void)vude::host::queryValue(r.query, "u");
    (void)vude::host::dataTextProblem(parser.get().body());
  }
  checkName(bytes.substr(0, 600));
  // The data file check is at least as lenient as a full JSON reader (it
  // may take numbers the reader finds too large, as the page does). The
  // reader ends its input at a NUL byte and would take "{}\0 and more",
  // which no browser parses: such input is not compared.
  const auto problem = vude::host::dataTextProblem(bytes);
  if (problem && bytes.find('\0') == std::string_view::npos && !vude::api::nestingProblem(bytes) &&
      nlohmann::json::accept(bytes)) {
    std::string_view t = bytes.substr(bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0);
    const std::size_t first = t.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && (t[first] == '{' || t[first] == 'n')) stop("data file refused", *problem);
  }
  return 0;
}
