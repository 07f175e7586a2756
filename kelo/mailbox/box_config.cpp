#include "mailbox/box_config.h"

#include "os/file.h"
#include "runtime/state_file.h"

namespace kelo {
namespace {

constexpr std::uint32_t fallback_paclen = 128;

using Record = std::array<std::uint8_t, 96>;

Record encode(const BoxConfig& config)
{
    Record record{};
    ByteWriter writer(record);
    writer.u32_le(config.counter);
    writer.u32_le(config.paclen);
    writer.u16_le(config.reserved);
    writer.u8(static_cast<std::uint8_t>(config.security));
    writer.fill(1);
    writer.text(config.password, max_password_length);
    return record;
}

BoxConfig decode(const Record& record)
{
    ByteReader reader(record);
    BoxConfig config;
    config.counter = reader.u32_le();
    config.paclen = reader.u32_le();
    config.reserved = reader.u16_le();
    config.security = static_cast<SecurityLevel>(reader.u8());
    reader.skip(1);
    config.password = reader.text(max_password_length);
    if (config.paclen < min_box_paclen || config.paclen > max_box_paclen)
        config.paclen = fallback_paclen;
    return config;
}

} // namespace

void mbx_cfg_load()
{
    Record record = encode({});
    File(box_config_file, FileMode::read).read(record);
    box_config = decode(record);
    calllist_load(box_connect_list, box_connect_list_file);
}

bool mbx_cfg_save()
{
    FileReplacement replacement(box_config_file);
    return state_saved(replacement.make_private() && replacement.file().write(encode(box_config)) &&
                           replacement.commit(),
                       box_config_file);
}

void box_config_reset()
{
    box_config = {};
    box_connect_list = {};
}

} // namespace kelo
