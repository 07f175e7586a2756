// Makes a crash fail a Windows test program, whatever the tests before it left behind.
#pragma once

#ifdef _WIN32
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

// The exit code of a test program that a fault ended. The fault's own code cannot serve: only its low byte reaches
// the process that ran the program under Wine, and that may be 0.
constexpr UINT crashed_exit_code = 3;

// Reports an exception that nothing handled, and the test that raised it, then ends the process with a failure.
// GoogleTest catches no structured exceptions when built with GCC, and Wine, left to itself, starts its debugger and
// may then end the program with status 0 after a thread of it has ended.
inline LONG WINAPI report_crash(EXCEPTION_POINTERS* exception)
{
    const testing::TestInfo* const test = testing::UnitTest::GetInstance()->current_test_info();
    char report[512];
    const int length =
        std::snprintf(report, sizeof report, "Unhandled exception 0x%08lX at %p in %s.%s\n",
                      exception->ExceptionRecord->ExceptionCode, exception->ExceptionRecord->ExceptionAddress,
                      test ? test->test_suite_name() : "no test", test ? test->name() : "");
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), report, length > 0 ? length : 0, &written, nullptr);
    TerminateProcess(GetCurrentProcess(), crashed_exit_code);
    return EXCEPTION_EXECUTE_HANDLER;
}

inline void fail_on_crash()
{
    SetUnhandledExceptionFilter(report_crash);
}
#else
inline void fail_on_crash() {}
#endif
