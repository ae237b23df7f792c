#pragma once
// /vude/version and /vude/update: the version check and the self-update.
#include <filesystem>
#include <functional>
#include <memory>

#include "service/Http.h"
#include "update/CheckVer.h"
#include "update/UpdateProgress.h"

namespace vude::host {

struct UpdateContext {
  UpdateServer server;
  std::filesystem::path programFile;
  std::filesystem::path tempFile;
  std::function<void()> quit;
  UpdateProgress progress;
};

// Any method: {"current":…,"latest":{…},"newer":…}, or 502 when the
// version record cannot be had.
Reply versionEndpoint(const UpdateServer& server);

// POST starts the download when a newer version exists and none runs;
// every answer that gets so far is the progress record.
Reply updateEndpoint(const Request& request, const std::shared_ptr<UpdateContext>& context);

}  // namespace vude::host
