// Placeholder entry until the host lands: lists the compiled-in page files.
#include <cstdio>

#include "SiteFiles.h"

int main() {
  for (const auto& f : vude::site::files())
    std::printf("%.*s %zu\n", static_cast<int>(f.path.size()), f.path.data(), f.bytes.size());
  return 0;
}
