/*
 * Answers the version check and runs the self-update in a detached thread, so the request returns
 * while the download goes on. A POST that wins the claim checks the version, marks the record as
 * downloading and starts the thread; other requests just get the record. The claim passes from the
 * request to the thread along the way.
 */
#include "update/UpdateEndpoints.h"

#include <iostream>
#include <thread>

#include "api/Product.h"
#include "service/JsonOut.h"
#include "update/DoUpdate.h"

namespace vude::host {

namespace {

constexpr const char* kNoServerBody = "{\"error\":\"连不上升级服务器\"}";
constexpr const char* kUpToDateBody = "{\"error\":\"已经是最新版\"}";

// The page only says that the server was not reached; why goes to the log.
void logCheckFailure(const std::string& error) { std::cerr << "版本检查失败：" << error << '\n'; }

}  // namespace

Reply versionEndpoint(const UpdateServer& server) {
  VerInfo latest;
  std::string error;
  if (!checkVer(server, latest, error)) {
    logCheckFailure(error);
    return jsonOut(502, kNoServerBody);
  }
  const bool isNewer = newer(latest.version, product::kVersion);
  return jsonOut(200, std::string("{\"current\":\"") + product::kVersion + "\",\"latest\":" + verInfoJson(latest) +
                          ",\"newer\":" + (isNewer ? "true" : "false") + "}");
}

Reply updateEndpoint(const Request& request, const std::shared_ptr<UpdateContext>& context) {
  UpdateProgress& progress = context->progress;
  // The method is tested first, so a GET that only polls never takes the claim.
  if (request.method == "POST" && progress.claim()) {
    VerInfo latest;
    std::string error;
    const bool checked = checkVer(context->server, latest, error);
    if (!checked) logCheckFailure(error);
    if (!checked || !newer(latest.version, product::kVersion)) {
      // Without this, a refused start would block every later POST.
      progress.release();
      return jsonOut(400, kUpToDateBody);
    }
    // Shown at once, so that the first poll cannot meet an earlier attempt's error.
    progress.begin(latest.size > 0 ? static_cast<std::uint64_t>(latest.size) : 0);
    // The copied shared_ptr keeps the context alive for as long as the thread runs.
    std::thread([context, latest] {
      UpdateJob job;
      job.record = latest;
      job.server = context->server;
      job.programFile = context->programFile;
      job.tempFile = context->tempFile;
      job.quit = context->quit;
      doUpdate(context->progress, job);
      // After "done" the claim stays held, so a later POST starts no second download.
      if (context->progress.read().state != "done") context->progress.release();
    }).detach();
  }
  return jsonOut(200, progress.json());
}

}  // namespace vude::host
