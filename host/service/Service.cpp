#include "service/Service.h"

#include "service/DataEndpoint.h"
#include "service/Guard.h"
#include "service/InfoEndpoint.h"
#include "service/JsonOut.h"
#include "service/OpenEndpoint.h"
#include "service/PageFiles.h"
#include "service/SaveEndpoint.h"
#include "update/DoUpdate.h"
#include "update/UpdateEndpoints.h"

namespace vude::host {

Service::Service(ServiceContext context) : context_(std::move(context)) {
  const ServiceContext& c = context_;
  Route info{.path = "/vude/info",
             .handle = [&c](const Request&) { return infoEndpoint(c.settings.updateServer, c.settings.downloadPage); }};
  Route data{.path = "/vude/data",
             .bodyLimit = kDataBodyLimit,
             .handle = [&c](const Request& r) { return dataEndpoint(r, c.folders.dataDir); }};
  Route open{.path = "/vude/open", .handle = [&c](const Request& r) { return openEndpoint(r, c.settings.opener); }};
  Route save{.path = "/vude/save",
             .streamTo = [](const Request& r) { return prepareSave(r); },
             .streamLimit = kSaveBodyLimit,
             .streamed =
                 [&c](const Request&, const std::filesystem::path& file, bool written) {
                   return finishSave(file, written, c.desktop, c.settings.opener);
                 }};
  auto updating = std::make_shared<UpdateContext>();
  updating->server = {c.settings.updateServer, c.settings.updateCa};
  updating->programFile = c.folders.programFile;
  updating->tempFile = updateTempFile();
  updating->quit = c.quit;
  Route version{.path = "/vude/version",
                .handle = [updating](const Request&) { return versionEndpoint(updating->server); }};
  Route update{.path = "/vude/update",
               .handle = [updating](const Request& r) { return updateEndpoint(r, updating); }};
  routes_ = {info, data, open, save, version, update};
}

const Route* Service::route(std::string_view path) const {
  for (const auto& r : routes_)
    if (r.path == path) return &r;
  return nullptr;
}

bool Service::allowed(const Request& r) const { return guardPasses(r, context_.settings.guardToken, context_.port); }

Reply Service::page(const Request& r) const { return pageFile(r); }

}  // namespace vude::host
