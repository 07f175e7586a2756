#include "os/error.h"

#include <cerrno>
#include <cstring>

namespace kelo {

int os_errno()
{
    return errno;
}

void os_errno_restore(int error)
{
    errno = error;
}

const char* os_error_text(int error)
{
    return std::strerror(error);
}

} // namespace kelo
