// The assertion of the fuzzers, which have no test framework.
#pragma once

#include <cstdlib>

namespace kelo::test {

// Aborts unless `condition` holds, so that the fuzzer keeps the input.
inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace kelo::test
