#include "command/machine_commands.h"

#include "os/error.h"
#include "os/local_time.h"
#include "runtime/calendar.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "runtime/user.h"

#include <array>

namespace kelo {
namespace {

constexpr int first_year_of_last_century = 80;
constexpr std::uint32_t reset_delay_ms = 10'000;

struct TimeField {
    int std::tm::* member;
    int minimum;
    int maximum;
};

constexpr auto time_fields = std::to_array<TimeField>({
    {&std::tm::tm_mday, 1, 31},
    {&std::tm::tm_mon, 1, 12},
    {&std::tm::tm_year, 0, 99},
    {&std::tm::tm_hour, 0, 23},
    {&std::tm::tm_min, 0, 59},
    {&std::tm::tm_sec, 0, 59},
});

bool day_exists(const std::tm& date)
{
    return secs_to_tm(tm_to_secs(date)).tm_mday == date.tm_mday;
}

std::optional<UnixTime> parse_local_time(std::string_view text)
{
    std::tm local{};
    for (const TimeField& field : time_fields) {
        const auto number = parse_number(nexttok(text));
        if (!number || *number < field.minimum || *number > field.maximum)
            return std::nullopt;
        local.*field.member = static_cast<int>(*number);
    }
    --local.tm_mon;
    if (local.tm_year < first_year_of_last_century)
        local.tm_year += 100;
    if (!skipwhite(text).empty() || !day_exists(local))
        return std::nullopt;
    return local_tm_to_secs(local);
}

void discard_input()
{
    while (user_inputready())
        if (user_getc() == end_of_input)
            return;
}

} // namespace

void cmd_time(std::string_view arguments)
{
    if (arguments.empty()) {
        const UnixTime now = os_time();
        user_printf("Local time: %lt - Universal time %lT\n", now, now);
        return;
    }
    const std::optional<UnixTime> time = parse_local_time(arguments);
    if (!time)
        user_printf("set time with:\n\n>time DD MM YY HH MM SS\n");
    else if (!os_settime(*time))
        user_printf("%s\n", os_error_text());
    else
        user_printf("%lt\n", *time);
}

void cmd_reset(std::string_view)
{
    netlog("!reset command issued");
    user_printf("Node will be resetted in 10s. Press <Return> to cancel reboot.\n");
    discard_input();
    proc_sleep(reset_delay_ms);
    netlog("!reset command canceled");
}

} // namespace kelo
