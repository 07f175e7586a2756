#include "daemons/call_check.h"

#include "command/module.h"
#include "command/system_info.h"
#include "os/file.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "session/text_file.h"
#include "session/user_table.h"

namespace kelo {
namespace {

constexpr std::size_t min_call_length = 3;
constexpr std::size_t max_rule_length = 30;
constexpr std::int32_t default_connect_limit = 16;

std::int32_t connect_limit = default_connect_limit;
std::uint32_t next_reference = 0;

struct Rule {
    std::string pattern;
    std::int32_t limit;
};

bool is_well_formed(std::string_view call)
{
    if (call.size() < min_call_length || !is_plain_call(call) || call != strupr(call))
        return false;
    return (std::ranges::any_of(call, is_digit) && std::ranges::any_of(call, is_letter)) || call.starts_with("IGATE");
}

std::optional<Rule> find_rule(std::string_view call, int port, Layer layer)
{
    File rules("callchk.net", FileMode::read);
    while (const auto line = file_gets(rules, max_rule_length)) {
        std::string_view rest = *line;
        std::string_view pattern = nexttok(rest);
        if (pattern.empty() || pattern.starts_with('#'))
            continue;
        const std::size_t colon = pattern.find(':');
        const auto only_port = colon != std::string_view::npos ? parse_number(pattern.substr(0, colon)) : std::nullopt;
        if (only_port && layer == Layer::ax25) {
            if (only_port != port)
                continue;
            pattern.remove_prefix(colon + 1);
        }
        if (wildcmp(pattern, call) == 0)
            return Rule{std::string(pattern), leading_number(rest)};
    }
    return std::nullopt;
}

void chk_session(user_session&)
{
    txt_send("SUSPEND.TXT");
    const std::uint32_t reference = next_reference++;
    netlog("!suspended reference [1%04d]", reference);
    user_printf("Problem reference [1%04d]. PSE tell this number to Your Sysop\n", reference);
}

module_ops operations{.connect = chk_connect, .session = chk_session, .name = "chk"};
constexpr module_desc check_module{.operations = &operations, .number = 5};

} // namespace

bool chk_connect(const ax25_addr& call, int port, char layer)
{
    const CallText text = ax25_ntoa_call(call);
    if (!is_well_formed(text))
        return true;

    const auto connects = static_cast<std::int32_t>(user_count_call(call));
    const auto rule = find_rule(text, port, static_cast<Layer>(layer));
    if (connects < (rule ? rule->limit : connect_limit))
        return false;
    if (rule)
        netlog("matches suspended call '%s'. %d connects, max. %d.", rule->pattern, connects, rule->limit);
    else
        netlog("Connect count limit exceeded. %d connects, max. %d.", connects, connect_limit);
    return true;
}

int32_t xcmd_callchkd(Arguments argv)
{
    pcb& self = *proc_current();
    self.stop = false;
    if (argv.size() > 1 && leading_number(argv[1]) > 0)
        connect_limit = leading_number(argv[1]);
    netlog("callcheck V %s active. %d connects per user.", sysinfo().build_date, connect_limit);
    const PluggedModule module(check_module);
    if (!module)
        return 0;

    while (!self.stop && !proc_ending())
        proc_await();
    netlog("callcheck stopped");
    return 0;
}

void chk_reset()
{
    connect_limit = default_connect_limit;
    next_reference = 0;
}

} // namespace kelo
