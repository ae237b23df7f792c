#pragma once
#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/Platform.h"

namespace vude::host {

inline constexpr const char* kInstanceLockName = "KORVANTOVude-single";
inline constexpr int kInstanceLockTries = 40;
inline constexpr std::chrono::milliseconds kInstanceLockPause{250};

// Takes the single-instance lock, waiting up to 40 × 250 ms for a running
// instance to end. False: it kept running, this start should end silently.
// True: go on (`held` keeps the lock; null when no lock could be made at all).
bool takeSingleInstance(const std::filesystem::path& folder, std::unique_ptr<platform::InstanceLock>& held);

}  // namespace vude::host
