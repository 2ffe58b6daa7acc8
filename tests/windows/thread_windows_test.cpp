// Detached threads on Windows, started on a socket handle as both programs do.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/thread/thread.h"

namespace {

std::atomic<SocketHandle> seen{0};

void Remember(SocketHandle socket) { seen = socket; }

TEST(WindowsThread, ADetachedThreadRunsOnTheSocketItWasGiven) {
    const SocketHandle socket = 0x1234;
    ASSERT_TRUE(StartDetachedThread(Remember, socket));
    for (int i = 0; i < 500 && seen != socket; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(seen, socket);
}

}  // namespace
