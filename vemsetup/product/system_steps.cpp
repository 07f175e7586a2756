#include "product/system_steps.h"

#include "install/file_system.h"
#include "install/registration.h"
#include "install/registry_key.h"
#include "install/shortcuts.h"
#include "payload/names.h"
#include "payload/scramble.h"
#include "product/file_types.h"

#include <array>
#include <cstdlib>

namespace vemsetup {
namespace {

constexpr std::uint32_t driver_group = 30;
constexpr char driver_file[] = "vem_lla.vxd";

struct SystemStep {
    SystemChange (*run)();
    bool only_on_9x;
};

constexpr std::array system_steps = {
    SystemStep{InstallVxd, true},
    SystemStep{SetVcache, true},
    SystemStep{[] { return DisableCdAutoInsert(); }, true},
    SystemStep{[] { return RegisterFileTypes() ? SystemChange::none : SystemChange::error; }, false},
};

std::optional<std::uint64_t> driver_time()
{
    const auto day = payload_number(installation.payload, driver_group, "?day");
    const auto month = payload_number(installation.payload, driver_group, "?month");
    const auto year = payload_number(installation.payload, driver_group, "?year");
    if (!day || !month || !year)
        return std::nullopt;
    const SYSTEMTIME date{.wYear = static_cast<WORD>(*year),
                          .wMonth = static_cast<WORD>(*month),
                          .wDay = static_cast<WORD>(*day),
                          .wHour = 20,
                          .wMinute = 40,
                          .wSecond = 29};
    FILETIME time{};
    SystemTimeToFileTime(&date, &time);
    return ticks_of(time);
}

bool register_driver()
{
    const auto drivers =
        RegistryKey::open(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\VxD", KEY_CREATE_SUB_KEY);
    const auto driver = RegistryKey::create(drivers.handle(), "VEM_LLA", KEY_WRITE);
    return driver.set_byte("Start", 0) && driver.set_text("StaticVxD", driver_file);
}

unsigned long cache_setting(const char* name)
{
    char text[64];
    GetPrivateProfileStringA("vcache", name, "0", text, sizeof text, "system.ini");
    return std::strtoul(text, nullptr, 10);
}

bool write_cache_setting(const char* name, std::uint32_t value)
{
    return WritePrivateProfileStringA("vcache", name, std::to_string(value).c_str(), "system.ini");
}

} // namespace

int link_and_adjust_system()
{
    // The last part of the bar is the engine's, for writing the log.
    const int links = shortcut_count();
    const int total = links + registry_steps + static_cast<int>(system_steps.size()) + 1;
    if (const int outcome = MakeShortcuts(0, total); outcome != result::done)
        return outcome;
    if (const int outcome = WriteRegistry(links, total); outcome != result::done)
        return outcome;

    int position = links + registry_steps;
    for (const SystemStep& step : system_steps) {
        const bool applies = !step.only_on_9x || is_9x_family(installation.os_type);
        const SystemChange change = applies ? step.run() : SystemChange::none;
        if (change == SystemChange::error)
            return result::error;
        if (change == SystemChange::needs_restart)
            ++installation.restart_counter;
        if (!report_progress(ProgressBar::registration, ++position, total))
            return result::aborted;
    }
    return result::done;
}

SystemChange InstallVxd()
{
    const Payload& payload = installation.payload;
    auto driver = PayloadReadEntry(payload, PayloadFind(payload, driver_group, "VEM_LLA.VXD.enc"));
    const auto time = driver_time();
    if (!driver || !time)
        return SystemChange::error;
    UnscrambleDriver(driver->bytes);
    if (!replace_file(system_folder() + driver_file, driver->bytes, *time) || !register_driver())
        return SystemChange::error;
    return SystemChange::needs_restart;
}

std::uint32_t disk_cache_size(std::uint32_t memory)
{
    // 6 MB on a machine of 31 MB, and one more for every further 16.
    const std::uint32_t megabytes = memory >> 20;
    return megabytes < 31 ? 4096 : 6144 + (megabytes - 31) / 16 * 1024;
}

SystemChange SetVcache()
{
    constexpr std::uint32_t chunk_size = 4096;
    MEMORYSTATUS memory{.dwLength = sizeof(MEMORYSTATUS)};
    GlobalMemoryStatus(&memory);
    const std::uint32_t size = disk_cache_size(memory.dwTotalPhys);
    if (cache_setting("minfilecache") == size && cache_setting("maxfilecache") == size &&
        cache_setting("chunksize") == chunk_size)
        return SystemChange::none;

    const bool written = write_cache_setting("minfilecache", size) && write_cache_setting("maxfilecache", size) &&
                         write_cache_setting("chunksize", chunk_size);
    return written ? SystemChange::needs_restart : SystemChange::error;
}

SystemChange DisableCdAutoInsert(HKEY device_tree)
{
    constexpr char setting[] = "AutoInsertNotification";
    SystemChange change = SystemChange::none;
    const auto devices = RegistryKey::open(device_tree, "Config Manager\\Enum", KEY_READ);
    for (const std::string& name : devices.subkeys()) {
        const std::string hardware = RegistryKey::open(devices.handle(), name, KEY_READ).text("HardWareKey");
        if (!has_prefix(hardware, "SCSI\\"))
            continue;
        const auto drive = RegistryKey::open(HKEY_LOCAL_MACHINE, "Enum\\" + hardware, KEY_QUERY_VALUE | KEY_SET_VALUE);
        const std::string value = drive.data(setting).value_or("");
        if (!value.empty() && value.front() != 0 && drive.set_byte(setting, 0))
            change = SystemChange::needs_restart;
    }
    return change;
}

} // namespace vemsetup
