// Which Windows this is, and whether the user may install on it.
#pragma once

#include <string>

#include <windows.h>

namespace vemsetup {

// The low byte holds the 9x family and the next the NT family. A release that is not known has all bits of its family.
enum class OsType {
    unknown = -1,
    windows_95 = 0x0001,
    windows_98 = 0x0002,
    windows_me = 0x0004,
    other_9x = 0x00FF,
    nt_3 = 0x0100,
    nt_4 = 0x0200,
    windows_2000 = 0x0400,
    windows_xp = 0x0800,
    later_nt = 0xFF00,
};

// What a product asks of the system, in bits of OsType.
struct OsDemands {
    unsigned accepted = 0;
    unsigned refused = 0;
    bool administrator = false;
};

// What the running system says of itself.
OSVERSIONINFOA running_windows();

// The type of the system that gave this version.
OsType GetOsType(const OSVERSIONINFOA& version);

// The name that the wizard shows for a type.
const char* os_name(OsType type);

// The three version numbers, joined with points.
std::string os_numbers(const OSVERSIONINFOA& version);

bool is_nt_family(OsType type);
bool is_9x_family(OsType type);

// Whether the masks let the product be installed on this type.
bool is_accepted(OsType type, const OsDemands& demands);

// Whether the user may change the machine's software settings.
bool IsAdministrator();

} // namespace vemsetup
