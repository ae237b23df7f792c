// The single-instance lock as a named mutex.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SingleInstance.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace vude::host {
namespace {

using State = platform::InstanceLock::State;
using namespace std::chrono_literals;

TEST(WindowsInstanceLock, OneHolderAtATimeAndFreeAgainWhenItCloses) {
  const fs::path none;
  auto first = std::make_unique<platform::InstanceLock>("KORVANTOVude-test-a", none);
  EXPECT_EQ(first->state(), State::Owned);
  platform::InstanceLock second("KORVANTOVude-test-a", none);
  EXPECT_EQ(second.state(), State::Busy);
  // Another name is another lock.
  EXPECT_EQ(platform::InstanceLock("KORVANTOVude-test-b", none).state(), State::Owned);
  // The busy try kept no handle, so the mutex goes with its holder.
  first.reset();
  EXPECT_EQ(platform::InstanceLock("KORVANTOVude-test-a", none).state(), State::Owned);
}

// A start made while the previous instance is still closing waits for it
// and goes on as soon as the lock is free.
TEST(WindowsInstanceLock, ASecondStartWaitsForTheFirstToEnd) {
  auto running = std::make_unique<platform::InstanceLock>(kInstanceLockName, fs::path());
  ASSERT_EQ(running->state(), State::Owned);
  std::thread closing([&] {
    std::this_thread::sleep_for(900ms);
    running.reset();
  });
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<platform::InstanceLock> held;
  EXPECT_TRUE(takeSingleInstance(fs::path(), held));
  const auto waited = std::chrono::steady_clock::now() - start;
  closing.join();
  ASSERT_TRUE(held);
  EXPECT_EQ(held->state(), State::Owned);
  EXPECT_GE(waited, 800ms);
  EXPECT_LT(waited, 3s);
}

}  // namespace
}  // namespace vude::host
