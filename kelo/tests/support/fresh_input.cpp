#include "tests/support/fresh_input.h"

#include "main/startup.h"
#include "tests/support/test_clock.h"

namespace kelo::test {

void fresh_input()
{
    node_reset();
    reset_clock();
}

} // namespace kelo::test
