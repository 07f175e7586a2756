#include "mailbox/overview.h"

#include "mailbox/dot_leader.h"
#include "mailbox/store.h"
#include "os/directory.h"
#include "runtime/file_search.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "runtime/text_search.h"
#include "session/user_table.h"

#include <map>

namespace kelo {
namespace {

constexpr unsigned boards_per_line = 5;
constexpr std::uint32_t directory_entry_size = 32;

// Where mails stand on the public boards. Each board's index is read once, when it is first asked for.
class BoardPositions {
public:
    // From 1; 0 when the mail is not on that board.
    std::uint32_t find(std::string_view board, std::uint32_t number)
    {
        const auto [entry, is_new] = boards_.try_emplace(board_index_name(board));
        auto& positions = entry->second;
        if (is_new) {
            std::uint32_t position = 0;
            for (const std::uint32_t listed : index_read(entry->first).value_or(msg_index()))
                positions.emplace(listed, ++position);
        }
        const auto found = positions.find(number);
        return found == positions.end() ? 0 : found->second;
    }

private:
    std::map<std::string, std::map<std::uint32_t, std::uint32_t>> boards_;
};

struct Check {
    std::string_view filter;
    std::uint32_t counter = mbx_counter();
    BoardPositions positions{};

    bool admits(const msg_header& header) const { return stristr(header.title, filter) || stristr(header.to, filter); }
};

// False when the mail is not listed.
bool mbx_check_line(Check& check, std::uint32_t number)
{
    const auto mail = message_open(number);
    const std::uint32_t position =
        mail && check.admits(mail->header) ? check.positions.find(mail->header.to, number) : 0;
    if (position == 0)
        return false;
    const msg_header& header = mail->header;
    user_printf("%s\r", blanks_to_dots(formatted("%5ld %-6.6s > %-8.8s%4d %.8lt %-6.6la%6ld 999 %-1.25s",
                                                 number - check.counter + 1, header.from, header.to, position,
                                                 mail->date, l7_nodecall(), mail->length, header.title)));
    return true;
}

std::string_view stem(const find_result& file)
{
    return std::string_view(file.name).substr(0, file.name.rfind('.'));
}

std::uint32_t bytes_used(const std::vector<find_result>& files)
{
    std::uint32_t bytes = 0;
    for (const find_result& file : files)
        bytes += file.size + directory_entry_size;
    return bytes;
}

void print_sum(std::string_view title, const std::vector<find_result>& files)
{
    user_printf("%-14s%10d%10ld\r", title, files.size(), bytes_used(files));
}

void print_each(const std::vector<find_result>& files)
{
    unsigned number = 0;
    for (const find_result& file : files) {
        user_printf("%3d %-10s %lt%9ld\r", ++number, stem(file), file.time, file.size);
        proc_tick();
    }
}

} // namespace

void mbxcmd_check(std::string_view arguments)
{
    std::uint32_t& checkmark = proc_session()->usr.checkmark;
    arguments = trim(arguments);
    if (arguments == "*")
        checkmark = no_checkmark;
    Check check{.filter = arguments == "*" ? "" : arguments};
    const std::vector<std::uint32_t> numbers = message_numbers();
    const bool wants_new = check.filter.empty();

    user_printf("\r    # Call     File     Nr.  Date    @MBX   Bytes #LT Title\r\r");
    bool listed = false;
    for (const std::uint32_t number : numbers) {
        if (!wants_new || number <= checkmark)
            listed |= mbx_check_line(check, number);
        proc_tick();
    }
    if (wants_new && listed)
        checkmark = check.counter;
    else if (wants_new)
        user_printf("\rNo mails since last CHECK\r");
}

void mbxcmd_dir(std::string_view arguments)
{
    const bool of_users = starts_with_nocase(arguments, "u");
    user_printf("\r%s boards:\r\r", of_users ? "User" : "Public");
    unsigned count = 0;
    for (const find_result& index : findall(of_users ? "*.URB" : "*.BRB")) {
        user_print(blanks_to_dots(formatted("%-8s%4ld   ", stem(index), index.size / index_entry_size)));
        if (++count % boards_per_line == 0)
            user_printf("\r");
    }
    user_printf("\r\r");
}

void mbxcmd_xstat(std::string_view arguments)
{
    constexpr std::pair<std::string_view, std::string_view> kinds[] = {
        {"*.USR", "USERs"}, {"*.BOX", "MAILs"}, {"*.BRB", "Public BOARDs"}, {"*.URB", "User BOARDs"}};

    user_printf("\r%-14s%10s%10s\r\r", "Object", "#", "Byte");
    std::uint32_t total = 0;
    for (const auto& [pattern, title] : kinds) {
        const std::vector<find_result> files = findall(pattern);
        total += bytes_used(files);
        if (arguments.starts_with('*'))
            print_each(files);
        else
            print_sum(title, files);
        proc_tick();
    }
    user_printf("\rTotal:\r%10ld Bytes used\r%10ld KB free\r\r", total, disk_free(""));
}

void list_user_files()
{
    const std::vector<find_result> files = findall("*.USR");
    print_sum("USERS", files);
    print_each(files);
}

} // namespace kelo
