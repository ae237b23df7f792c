#pragma once
#include <span>
#include <string_view>

// The page files compiled into the program (generated at build time).
namespace vude::site {

struct File {
  std::string_view path;   // served path, "/index.html", "/lib/three.module.js", ...
  std::string_view bytes;  // the file's content
};

std::span<const File> files();

}  // namespace vude::site
