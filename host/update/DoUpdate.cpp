#include "update/DoUpdate.h"

#include <iostream>
#include <memory>
#include <thread>

#include "install/CopyFile.h"
#include "platform/Platform.h"
#include "update/ServerAddress.h"
#include "update/ServerGet.h"

namespace fs = std::filesystem;

namespace vude::host {

namespace {

constexpr std::size_t kDigestLength = 64;

constexpr const char* kBadAddress = "升级包地址不对";
constexpr const char* kNoDownload = "下载失败，请检查网络";
constexpr const char* kBrokenOff = "下载中断，请再试一次";
constexpr const char* kWriteFailed = "写入升级包失败：";
constexpr const char* kDigestMismatch = "升级包校验不对，没有安装";
constexpr const char* kReplaceFailed = "替换程序失败：";

std::string lowerHex(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

fs::path updateTempFile() { return platform::tempFolder() / ("kvt-lite-update" + platform::programExtension()); }

void doUpdate(UpdateProgress& progress, const UpdateJob& job) {
  const VerInfo& rec = job.record;
  if (!onServer(rec.url, job.server.base) || rec.sha256.size() != kDigestLength) {
    progress.fail(kBadAddress);
    return;
  }
  progress.begin(rec.size > 0 ? static_cast<std::uint64_t>(rec.size) : 0);

  std::unique_ptr<platform::OutputFile> file;
  std::string createError;
  std::string writeError;
  platform::Sha256 digest;
  ServerGet get;
  get.url = rec.url;
  get.base = job.server.base;
  get.timeout = std::chrono::seconds(kDownloadTimeoutS);
  get.extraCa = job.server.extraCa;
  get.onHead = [&](const platform::HttpHead& head) {
    if (head.hasLength) progress.setTotal(head.length);
    file = std::make_unique<platform::OutputFile>(job.tempFile);
    createError = file->error();
  };
  get.onPiece = [&](std::string_view piece) {
    if (!createError.empty()) return false;
    if (std::string e = file->write(piece); !e.empty()) {
      writeError = e;
      return false;
    }
    digest.add(piece);
    progress.addReceived(piece.size());
    return true;
  };
  const ServerGetResult got = serverGet(get);
  std::string closeError = file ? file->close() : "";
  std::error_code ec;

  if (got.leftServer) return progress.fail(kBadAddress);
  if (!createError.empty()) return progress.fail(createError);
  if (writeError.empty() && got.outcome == platform::HttpsOutcome::Done) writeError = closeError;
  if (!writeError.empty()) {
    // A short file would still match a digest of the received bytes, so it
    // must never be installed.
    fs::remove(job.tempFile, ec);
    return progress.fail(kWriteFailed + writeError);
  }
  if (got.outcome != platform::HttpsOutcome::Done || !file) {
    // The banner's text is the same for every network cause; the cause goes to the log.
    std::cerr << "升级包下载失败：" << rec.url << "：" << got.error << '\n';
    return progress.fail(got.outcome == platform::HttpsOutcome::NoAnswer || !file ? kNoDownload : kBrokenOff);
  }

  if (digest.hex() != lowerHex(rec.sha256)) {
    fs::remove(job.tempFile, ec);
    return progress.fail(kDigestMismatch);
  }
  if (std::string e = copyFile(job.tempFile, job.programFile); !e.empty()) return progress.fail(kReplaceFailed + e);
  fs::remove(job.tempFile, ec);
  progress.finish();
  std::this_thread::sleep_for(job.restartPause);
  platform::startDetached(job.programFile, {kUpdatedArg});
  if (job.quit) job.quit();
}

}  // namespace vude::host
