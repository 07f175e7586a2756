// A test program that crashes after a thread of it has ended, as the Windows test programs may. It must fail.
#include <gtest/gtest.h>

#include <thread>

TEST(Crash, AThreadEnds)
{
    std::thread([] {}).join();
}

TEST(Crash, ANullPointerIsWritten)
{
    volatile int* volatile nothing = nullptr;
    *nothing = 1;
}
