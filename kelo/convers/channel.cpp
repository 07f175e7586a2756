#include "convers/channel.h"

#include "convers/connection.h"
#include "runtime/text.h"

namespace kelo {
namespace {

// From the lowest bit upwards.
constexpr std::string_view flag_letters = "SPTIML";

} // namespace

cvs_channel* channel_find(int number)
{
    const auto found = cvs_channels.find(number);
    return found == cvs_channels.end() ? nullptr : &found->second;
}

bool channel_new(int number)
{
    return cvs_channels.try_emplace(number).second;
}

void channel_delete_if_empty(int number)
{
    if (channel_count(number) == 0)
        cvs_channels.erase(number);
}

bool channel_has(int number, ChannelMode mode)
{
    const cvs_channel* channel = channel_find(number);
    return channel && channel->has(mode);
}

unsigned channel_count(int number)
{
    return std::ranges::count_if(cvs_conns, [&](const cvs_conn& conn) { return conn.is_on(number); });
}

bool channel_has_op(int number)
{
    return std::ranges::any_of(cvs_conns, [&](const cvs_conn& conn) { return conn.is_chanop(number); });
}

unsigned mode_flag(char letter)
{
    const std::size_t bit = flag_letters.find(to_upper(letter));
    return bit == std::string_view::npos ? 0 : 1U << bit;
}

std::string mode_letters(unsigned flags)
{
    std::string letters;
    for (const char letter : flag_letters)
        if (flags & mode_flag(letter))
            letters += letter;
    return letters;
}

} // namespace kelo
