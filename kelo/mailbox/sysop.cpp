#include "mailbox/sysop.h"

#include "mailbox/box_config.h"
#include "mailbox/raw_input.h"
#include "mailbox/scratch_files.h"
#include "netrom/endpoint.h"
#include "os/random.h"
#include "runtime/log.h"
#include "runtime/text.h"
#include "session/user_table.h"

namespace kelo {
namespace {

constexpr std::size_t challenge_length = 5;
constexpr std::size_t max_answer_length = 84;
constexpr std::size_t connect_list_width = 80;

std::vector<std::size_t> draw_positions(std::size_t password_length)
{
    std::vector<std::size_t> positions;
    while (positions.size() < challenge_length) {
        std::size_t position = os_random() % password_length;
        while (std::ranges::count(positions, position) != 0)
            position = (position + 1) % password_length;
        positions.push_back(position);
    }
    return positions;
}

bool earns_sysop_rights(const user_session& user)
{
    switch (box_config.security) {
    case SecurityLevel::everybody:
        return true;
    case SecurityLevel::password:
        return l4_localloop() || mbx_sysop_challenge() || user.sysop;
    case SecurityLevel::operator_only:
        return l4_localloop();
    }
    return user.sysop;
}

void print_range(std::int32_t minimum, std::int32_t maximum)
{
    user_printf("Range: %d .. %d\r", minimum, maximum);
}

template <class Setting>
void show_or_change(std::string_view arguments, Setting& setting, std::int32_t minimum, std::int32_t maximum)
{
    const auto number = parse_number(nexttok(arguments));
    if (!number || !user_is_sysop()) {
        user_printf("%d\r", setting);
        return;
    }
    if (*number < minimum || *number > maximum)
        return print_range(minimum, maximum);
    setting = static_cast<Setting>(*number);
    user_printf("new Value: %d\r", setting);
    mbx_cfg_save();
}

} // namespace

bool mbx_sysop_challenge()
{
    if (box_config.password.size() < min_password_length)
        return false;

    std::string question = formatted("%la> ", l7_nodecall());
    std::string expected;
    for (const std::size_t position : draw_positions(box_config.password.size())) {
        question += formatted(" %d", position + 1);
        expected += box_config.password[position];
    }
    const NoticeHold hold;
    user_printf("%s\n", question);
    auto answer = user_getline(max_answer_length);
    if (!answer) {
        quit_on_lost_input();
        return false;
    }
    std::erase_if(*answer, is_white);
    return answer->find(expected) != std::string::npos;
}

void mbxcmd_xsys(std::string_view)
{
    user_session* user = proc_session();
    if (!user)
        return;
    if (!user->sysop_barred)
        user->sysop = earns_sysop_rights(*user);
    if (user->sysop)
        netlog("!Sysop accepted");
    else
        netlog("!Sysop rejected");
}

void mbxcmd_xpw(std::string_view arguments)
{
    const std::string_view password = nexttok(arguments);
    if (password.empty()) {
        user_printf("Security: %d\rPasswd  : %d Characters\r", box_config.security, box_config.password.size());
        return;
    }
    if (password.size() < min_password_length)
        return print_range(min_password_length, max_password_length);
    box_config.password = password.substr(0, max_password_length);
    mbx_cfg_save();
}

void mbxcmd_xslv(std::string_view arguments)
{
    show_or_change(arguments, box_config.security, static_cast<std::int32_t>(SecurityLevel::everybody),
                   static_cast<std::int32_t>(SecurityLevel::operator_only));
}

void mbxcmd_xtp(std::string_view arguments)
{
    show_or_change(arguments, box_config.paclen, min_box_paclen, max_box_paclen);
}

void mbxcmd_xconn(std::string_view arguments)
{
    if (is_plusminus(arguments)) {
        box_connect_list = calllist_make(argwords(rtrim(arguments), 1 + calllist_capacity));
        calllist_save(box_connect_list, box_connect_list_file);
    }
    user_printf("%s\r", calllist_text(box_connect_list, connect_list_width));
}

} // namespace kelo
