#include "os/error.h"

#include <cerrno>
#include <cstring>

namespace kelo {

int os_errno()
{
    return errno;
}

const char* os_error_text(int error)
{
    return std::strerror(error);
}

} // namespace kelo
