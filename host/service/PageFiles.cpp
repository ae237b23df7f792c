/*
 * Answers page requests from files held in memory. The request path is decoded and looked up in a
 * table built from the site's file list; a miss gives a 404. A hit points the reply at the stored
 * bytes without copying them and takes its content type from the extension.
 */
#include "service/PageFiles.h"

#include <string>
#include <unordered_map>

#include "SiteFiles.h"
#include "service/Query.h"

namespace vude::host {

namespace {

struct TypeByExtension {
  std::string_view extension;
  std::string_view type;
};

// Scripts are always served as JavaScript; .wasm must be application/wasm
// for the browser to compile it while it streams in.
const TypeByExtension kTypes[] = {
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".html", "text/html; charset=utf-8"},
    {".htm", "text/html; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json; charset=utf-8"},
    {".map", "application/json; charset=utf-8"},
    {".txt", "text/plain; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".webp", "image/webp"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".mp3", "audio/mpeg"},
    {".wav", "audio/wav"},
    {".ogg", "audio/ogg"},
    {".mp4", "video/mp4"},
    {".woff2", "font/woff2"},
    {".woff", "font/woff"},
    {".ttf", "font/ttf"},
    {".glb", "model/gltf-binary"},
    {".gltf", "model/gltf+json"},
};

// Used for a name that matches no entry of kTypes, including one without an extension.
constexpr std::string_view kUnknownType = "application/octet-stream";

// Built on the first call and only read afterwards; the language makes that first build safe when
// several connection threads arrive together. If a path is listed twice, emplace keeps the first.
const std::unordered_map<std::string_view, std::string_view>& fileTable() {
  static const auto table = [] {
    std::unordered_map<std::string_view, std::string_view> t;
    for (const auto& f : site::files()) t.emplace(f.path, f.bytes);
    return t;
  }();
  return table;
}

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

std::string_view contentTypeFor(std::string_view path) {
  size_t slash = path.rfind('/');
  // Only the last path segment counts, so "/a.js/readme" is looked up as "readme" and gets
  // kUnknownType.
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The dot is part of each entry, so "a.mjs" does not match ".js" and the table's order does not
  // matter.
  for (const auto& t : kTypes)
    if (endsWith(name, t.extension)) return t.type;
  return kUnknownType;
}

Reply pageFile(const Request& r) {
  // Decoded before the lookup, so "/a%20b.js" finds "/a b.js"; false keeps a "+" in a file name as
  // it is.
  std::string path = percentDecode(r.path, false);
  if (path == "/") path = "/index.html";
  const auto& table = fileTable();
  auto it = table.find(path);
  if (it == table.end()) {
    Reply nf;
    nf.status = 404;
    nf.contentType = "text/plain; charset=utf-8";
    nf.cacheControl = "no-cache";
    nf.body = "not found\n";
    return nf;
  }
  Reply ok;
  ok.contentType = std::string(contentTypeFor(path));
  ok.cacheControl = "no-cache";
  ok.fixed = it->second;
  ok.useFixed = true;
  return ok;
}

}  // namespace vude::host
