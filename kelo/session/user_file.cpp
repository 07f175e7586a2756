#include "session/user_file.h"

#include "os/file.h"
#include "runtime/state_file.h"
#include "session/user_table.h"

namespace kelo {
namespace {

constexpr std::size_t max_file_size = 3 * sizeof(std::uint32_t) + max_user_name_length;

std::string user_file_name(std::string_view calltext)
{
    return formatted("%s.USR", calltext);
}

} // namespace

std::optional<mbx_usr> usr_load(std::string_view calltext)
{
    const auto content = is_plain_call(calltext) ? file_read(user_file_name(calltext), max_file_size) : std::nullopt;
    if (!content)
        return std::nullopt;

    ByteReader reader(*content);
    mbx_usr usr;
    usr.checkmark = reader.u32_le();
    usr.logintime = reader.u32_le();
    usr.logouttime = reader.u32_le();
    usr.name = reader.text(reader.remaining());
    return reader.ok() ? std::optional(usr) : std::nullopt;
}

bool usr_save(const user_session& session)
{
    if (!has_plain_call(session))
        return false;

    std::array<std::uint8_t, max_file_size> content{};
    ByteWriter writer(content);
    writer.u32_le(session.usr.checkmark);
    writer.u32_le(session.usr.logintime);
    writer.u32_le(session.usr.logouttime);
    writer.text(session.usr.name.substr(0, max_user_name_length));
    return state_save(user_file_name(session.calltext), writer.written());
}

} // namespace kelo
