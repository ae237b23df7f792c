#include "SingleInstance.h"

#include <thread>

namespace vude::host {

bool takeSingleInstance(const std::filesystem::path& folder, std::unique_ptr<platform::InstanceLock>& held) {
  using State = platform::InstanceLock::State;
  held = std::make_unique<platform::InstanceLock>(kInstanceLockName, folder);
  for (int i = 0; i < kInstanceLockTries && held->state() == State::Busy; ++i) {
    std::this_thread::sleep_for(kInstanceLockPause);
    held.reset();
    held = std::make_unique<platform::InstanceLock>(kInstanceLockName, folder);
  }
  if (held->state() == State::Busy) return false;
  if (held->state() == State::Unavailable) held.reset();
  return true;
}

}  // namespace vude::host
