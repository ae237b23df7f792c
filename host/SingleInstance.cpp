/*
 * Both entry points try the named lock in the given folder and go by its state, where Busy means
 * that another instance has it. They share waitForLock(), which tries again until the state
 * changes or the tries run out. The lock lives in the caller's `held`, so the caller has to keep
 * that for as long as the lock is needed.
 */
#include "SingleInstance.h"

#include <string>
#include <thread>

#include "api/Product.h"

namespace vude::host {

namespace {

using State = platform::InstanceLock::State;

// Up to 40 × 250 ms for the holder to let go.
void waitForLock(const std::filesystem::path& folder, std::unique_ptr<platform::InstanceLock>& held) {
  // The state is tested before each pause, so a lock that is not busy costs no wait; the pauses
  // add up to 10 s at most.
  for (int i = 0; i < kInstanceLockTries && held->state() == State::Busy; ++i) {
    std::this_thread::sleep_for(kInstanceLockPause);
    // The old object goes first: assigning alone would make the second lock while the first still
    // exists.
    held.reset();
    held = std::make_unique<platform::InstanceLock>(kInstanceLockName, folder);
  }
}

}  // namespace

bool takeSingleInstance(const std::filesystem::path& folder, std::unique_ptr<platform::InstanceLock>& held,
                        const std::function<bool()>& showRunning) {
  held = std::make_unique<platform::InstanceLock>(kInstanceLockName, folder);
  if (held->state() == State::Busy && showRunning && showRunning()) return false;
  waitForLock(folder, held);
  if (held->state() == State::Busy) return false;
  if (held->state() == State::Unavailable) held.reset();
  return true;
}

bool closeRunningInstance(const std::filesystem::path& folder, std::unique_ptr<platform::InstanceLock>& held) {
  held = std::make_unique<platform::InstanceLock>(kInstanceLockName, folder);
  // Unavailable passes as "not running" here, and `held` then stays non-null, unlike in
  // takeSingleInstance().
  if (held->state() != State::Busy) return true;
  const std::string name = product::kName;
  const std::string ask = name + " 正在运行，卸载前要先关掉它。\n\n点“确定”关掉它并继续卸载。";
  if (platform::msgBox(ask, platform::kMbIconWarning | platform::kMbOkCancel) != platform::kIdOk) return false;
  platform::knockOnInstance(kInstanceLockName, folder, platform::Knock::Quit);
  waitForLock(folder, held);
  if (held->state() != State::Busy) return true;
  platform::msgBox("没能关掉正在运行的 " + name + "，什么也没有删除。\n\n请先关掉它，再卸载一次。",
                   platform::kMbIconError | platform::kMbOk);
  return false;
}

}  // namespace vude::host
