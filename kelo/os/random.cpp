#include "os/random.h"

#include "os/program.h"

#include <cerrno>
#include <sys/random.h>

namespace kelo {

std::uint32_t os_random()
{
    std::uint32_t value = 0;
    while (getrandom(&value, sizeof value, 0) < 0)
        if (errno != EINTR)
            os_fail("getrandom");
    return value;
}

} // namespace kelo
