#include "os/resources.h"

#include "os/file.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <sys/resource.h>
#include <utility>

namespace kelo {
namespace {

constexpr std::uint32_t assumed_free_memory = 8 * 1024 * 1024;
constexpr std::size_t meminfo_line_length = 79;

std::int32_t narrowed(rlim_t limit)
{
    return std::in_range<std::int32_t>(limit) ? static_cast<std::int32_t>(limit) : -1;
}

ResourceLimit limit_of(const char* name, int resource)
{
    rlimit limit{};
    getrlimit(resource, &limit);
    return {name, narrowed(limit.rlim_cur), narrowed(limit.rlim_max)};
}

ResourceUse use_of(const char* name, std::int64_t amount)
{
    return {name, static_cast<std::int32_t>(amount)};
}

} // namespace

std::uint32_t freemem(std::string_view source)
{
    File file(source, FileMode::read);
    while (const auto line = file_gets(file, meminfo_line_length)) {
        std::uint64_t free = 0;
        if (std::sscanf(line->c_str(), "Mem: %*s %*s %" SCNu64, &free) == 1)
            return static_cast<std::uint32_t>(std::min<std::uint64_t>(free, std::numeric_limits<std::int32_t>::max()));
    }
    return assumed_free_memory;
}

std::vector<ResourceLimit> resource_limits()
{
    return {
        limit_of("CPU time in ms", RLIMIT_CPU),
        limit_of("file size", RLIMIT_FSIZE),
        limit_of("data size", RLIMIT_DATA),
        limit_of("stack size", RLIMIT_STACK),
        limit_of("core file size", RLIMIT_CORE),
        limit_of("resident set size", RLIMIT_RSS),
        limit_of("processes", RLIMIT_NPROC),
        limit_of("open files", RLIMIT_NOFILE),
        limit_of("locked-in-memory", RLIMIT_MEMLOCK),
        limit_of("address space", RLIMIT_AS),
        limit_of("locks", RLIMIT_LOCKS),
    };
}

std::vector<ResourceUse> resource_usage()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {
        use_of("user time used", usage.ru_utime.tv_sec),
        use_of("system time used", usage.ru_stime.tv_sec),
        use_of("maximum resident set size", usage.ru_maxrss),
        use_of("integral shared memory size", usage.ru_ixrss),
        use_of("integral unshared data size", usage.ru_idrss),
        use_of("integral unshared stack size", usage.ru_isrss),
        use_of("page reclaims", usage.ru_minflt),
        use_of("page faults", usage.ru_majflt),
        use_of("swaps", usage.ru_nswap),
        use_of("block input operations", usage.ru_inblock),
        use_of("block output operations", usage.ru_oublock),
        use_of("messages sent", usage.ru_msgsnd),
        use_of("messages received", usage.ru_msgrcv),
        use_of("signals received", usage.ru_nsignals),
        use_of("voluntary context switches", usage.ru_nvcsw),
        use_of("involuntary context switches", usage.ru_nivcsw),
    };
}

} // namespace kelo
