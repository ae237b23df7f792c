#pragma once
// The local service: the route table with its guard, over the endpoints.
// The HTTP server (Server.h) hands it requests.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Folders.h"
#include "Settings.h"
#include "service/Http.h"

namespace vude::host {

struct ServiceContext {
  Settings settings;
  Folders folders;
  unsigned short port = 0;  // the listener's, for the page's own origin
  bool desktop = false;     // a desktop is present: saved files are shown in the file manager
  std::function<void()> quit{};  // ends the program (after a self-update)
};

struct Route {
  std::string path;  // matched exactly
  bool guarded = true;
  // A body kept in memory up to this many bytes; 0: the body is not used.
  std::size_t bodyLimit = 0;
  std::function<Reply(const Request&)> handle{};
  // For a body that goes straight into a file instead: where it goes, its
  // limit, and the answer once it is there (written = false when not).
  std::function<std::filesystem::path(const Request&)> streamTo{};
  std::uint64_t streamLimit = 0;
  std::function<Reply(const Request&, const std::filesystem::path&, bool written)> streamed{};
};

class Service {
 public:
  explicit Service(ServiceContext context);
  Service(const Service&) = delete;  // routes refer to context_
  Service& operator=(const Service&) = delete;

  // The route for an exact path; null for the page files.
  const Route* route(std::string_view path) const;
  bool allowed(const Request& r) const;
  Reply page(const Request& r) const;
  const ServiceContext& context() const { return context_; }

 private:
  ServiceContext context_;
  std::vector<Route> routes_;
};

}  // namespace vude::host
