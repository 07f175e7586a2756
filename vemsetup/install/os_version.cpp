#include "install/os_version.h"

#include "install/registry_key.h"

namespace vemsetup {
namespace {

OsType type_of_9x(DWORD major, DWORD minor)
{
    if (major != 4)
        return OsType::other_9x;
    if (minor < 10)
        return OsType::windows_95;
    return minor < 90 ? OsType::windows_98 : OsType::windows_me;
}

OsType type_of_nt(DWORD major, DWORD minor)
{
    switch (major) {
    case 3:
        return OsType::nt_3;
    case 4:
        return OsType::nt_4;
    case 5:
        return minor == 0 ? OsType::windows_2000 : OsType::windows_xp;
    default:
        return OsType::later_nt;
    }
}

bool shares_bits(OsType type, unsigned mask)
{
    return (static_cast<unsigned>(type) & mask) != 0;
}

std::string dotted(DWORD major, DWORD minor, DWORD build)
{
    return std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(build);
}

} // namespace

OSVERSIONINFOA running_windows()
{
    OSVERSIONINFOA version{.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA)};
    GetVersionExA(&version);
    return version;
}

OsType GetOsType(const OSVERSIONINFOA& version)
{
    if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        return type_of_9x(version.dwMajorVersion, version.dwMinorVersion);
    if (version.dwPlatformId == VER_PLATFORM_WIN32_NT)
        return type_of_nt(version.dwMajorVersion, version.dwMinorVersion);
    return OsType::unknown;
}

const char* os_name(OsType type)
{
    switch (type) {
    case OsType::unknown:
        return "Unknown Win32";
    case OsType::windows_95:
        return "Windows 95";
    case OsType::windows_98:
        return "Windows 98";
    case OsType::windows_me:
        return "Windows Me";
    case OsType::other_9x:
        return "Windows 9x";
    case OsType::nt_3:
        return "Windows NT3.x";
    case OsType::nt_4:
        return "Windows NT4.x";
    case OsType::windows_2000:
        return "Windows 2000";
    case OsType::windows_xp:
        return "Windows XP";
    case OsType::later_nt:
        return "Windows NTx";
    }
    return "Unknown";
}

std::string os_numbers(const OSVERSIONINFOA& version)
{
    const DWORD build = version.dwBuildNumber;
    if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        return dotted(HIBYTE(HIWORD(build)), LOBYTE(HIWORD(build)), LOWORD(build));
    return dotted(version.dwMajorVersion, version.dwMinorVersion, build);
}

bool is_nt_family(OsType type)
{
    return shares_bits(type, static_cast<unsigned>(OsType::later_nt));
}

bool is_9x_family(OsType type)
{
    return shares_bits(type, static_cast<unsigned>(OsType::other_9x));
}

bool is_accepted(OsType type, const OsDemands& demands)
{
    // A later NT has the bits of all the old ones without being any of them.
    const bool refused = type != OsType::later_nt && shares_bits(type, demands.refused);
    return shares_bits(type, demands.accepted) && !refused;
}

bool IsAdministrator()
{
    return static_cast<bool>(RegistryKey::open(HKEY_LOCAL_MACHINE, "Software", KEY_ALL_ACCESS));
}

} // namespace vemsetup
