#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/Platform.h"

namespace vude::host {

inline constexpr const char* kInstanceLockName = "KORVANTOVude-single";
inline constexpr int kInstanceLockTries = 40;
inline constexpr std::chrono::milliseconds kInstanceLockPause{250};

// Takes the single-instance lock. When another instance holds it,
// `showRunning` (when given) asks that one to bring its window to the front:
// once it has, this start is not needed and the answer is false at once.
// Otherwise (no answer: it is closing; or no `showRunning`: the updated
// program waiting for the old one) this waits up to 40 × 250 ms for it to
// end. False: it kept running, this start should end silently. True: go on
// (`held` keeps the lock; null when no lock could be made at all).
bool takeSingleInstance(const std::filesystem::path& folder, std::unique_ptr<platform::InstanceLock>& held,
                        const std::function<bool()>& showRunning = {});

// For an uninstall: when another instance runs, the user is asked to let it
// close, it is closed through its quit action and waited for. True: no
// other instance runs now (`held` keeps the lock so none starts during the
// removal). False: it still runs or the user declined; nothing may be
// removed.
bool closeRunningInstance(const std::filesystem::path& folder, std::unique_ptr<platform::InstanceLock>& held);

}  // namespace vude::host
