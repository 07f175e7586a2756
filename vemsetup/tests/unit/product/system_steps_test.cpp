#include "product/system_steps.h"

#include "tests/unit/install/sandbox.h"

namespace vemsetup {
namespace {

using SystemSteps = Sandbox;

TEST_F(SystemSteps, TheDiskCacheFollowsTheMemoryAndIsSetOnce)
{
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0x1EFFFFF, 4096}, {31 << 20, 6144},   {46 << 20, 6144},   {47 << 20, 7168},
        {64 << 20, 8192},  {128 << 20, 12288}, {256 << 20, 20480},
    };
    for (const auto& [memory, size] : cases)
        EXPECT_EQ(disk_cache_size(memory), size) << memory;

    WritePrivateProfileStringA("vcache", "chunksize", "junk", "system.ini");
    EXPECT_EQ(SetVcache(), SystemChange::needs_restart);
    EXPECT_EQ(SetVcache(), SystemChange::none);
}

TEST_F(SystemSteps, AutoInsertIsSwitchedOffOnScsiDevicesOnly)
{
    constexpr char setting[] = "AutoInsertNotification";
    int number = 0;
    for (const std::string hardware : {"scsi\\cd", "SCSI\\disk", "USB\\cd"})
        scratch_key("Devices\\Config Manager\\Enum\\" + std::to_string(++number)).set_text("HardWareKey", hardware);
    const RegistryKey cd = scratch_key("Machine\\Enum\\SCSI\\cd");
    const RegistryKey disk = scratch_key("Machine\\Enum\\SCSI\\disk");
    const RegistryKey other = scratch_key("Machine\\Enum\\USB\\cd");
    cd.set_byte(setting, 1);
    other.set_byte(setting, 1);

    EXPECT_EQ(DisableCdAutoInsert(scratch_key("Devices").handle()), SystemChange::needs_restart);
    EXPECT_EQ(cd.data(setting), std::string(1, '\0'));
    EXPECT_EQ(disk.data(setting), std::nullopt);
    EXPECT_EQ(other.data(setting), "\1");
    EXPECT_EQ(DisableCdAutoInsert(scratch_key("Devices").handle()), SystemChange::none);
}

TEST_F(SystemSteps, AnUnreadableDriverLeavesTheOldOneAlone)
{
    const std::string path = system_folder() + "vem_lla.vxd";
    ASSERT_TRUE(replace_file(path, bytes_of("old")));
    const RegistryKey drivers = scratch_key("Machine\\System\\CurrentControlSet\\Services\\VxD");
    use_payload({{30, "vem_lla.vxd.enc", "new", Method::deflated},
                 text_entry(30, "?day", "1"),
                 text_entry(30, "?month", "2"),
                 text_entry(30, "?year", "2003")});
    ++installation.payload.entries[0].size;

    EXPECT_EQ(InstallVxd(), SystemChange::error);
    EXPECT_EQ(contents(path), "old");
    EXPECT_THAT(drivers.subkeys(), testing::IsEmpty());
    DeleteFileA(path.c_str());
}

} // namespace
} // namespace vemsetup
