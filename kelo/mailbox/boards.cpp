#include "mailbox/boards.h"

#include "mailbox/bin_transfer.h"
#include "mailbox/store.h"
#include "os/directory.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "session/user_table.h"

namespace kelo {
namespace {

constexpr std::size_t max_board_length = 9;
constexpr std::size_t significant_board_length = 8;
constexpr std::uint32_t last_position = 0x7FFFFFFF;

struct Range {
    std::uint32_t from = 1;
    std::uint32_t to = last_position;
};

using MailOperation = void (*)(std::uint32_t listno, std::uint32_t number);

std::string& current_board()
{
    return proc_session()->board;
}

// Works on the index as it is at the start, so the positions stay those that the user has seen. False when the range
// holds no entry.
bool mbx_foreach(Range range, MailOperation operation)
{
    const auto index_name = mbx_index_find(current_board());
    const msg_index numbers = index_name ? index_read(*index_name).value_or(msg_index()) : msg_index();
    const std::uint32_t first = std::max<std::uint32_t>(range.from, 1);
    const std::uint32_t last = std::min<std::size_t>(range.to, numbers.size());
    for (std::uint32_t listno = first; listno <= last; ++listno) {
        operation(listno, numbers[listno - 1]);
        proc_tick();
    }
    return first <= last;
}

void mbx_list_line(std::uint32_t listno, std::uint32_t number)
{
    if (const auto mail = message_open(number))
        user_printf("%4d %-6.6s %-14.14lt%7ld  %-40.40s\r", listno, mail->header.from, mail->date, mail->length,
                    mail->header.title);
}

void mbx_read(std::uint32_t, std::uint32_t number)
{
    auto mail = message_open(number);
    if (!mail)
        return;
    user_printf("\r%s @%la de:%s %-14.14lT UTC %7ld Bytes\r%-40.40s\r\r", current_board(), l7_nodecall(),
                mail->header.from, mail->date, mail->length, mail->header.title);
    file_send_raw(mail->text, mail->length);
    user_printf("\r");
    proc_session()->lastread = number;
}

bool may_erase(const user_session& user, const msg_header& header)
{
    const auto is_user = [&](std::string_view name) { return strnicmp(name, user.calltext, ax25_call_length) == 0; };
    return user.sysop || is_user(header.from) || is_user(user.board);
}

void mbx_erase_one(std::uint32_t listno, std::uint32_t number)
{
    auto mail = message_open(number);
    if (!mail)
        return;
    mail->text.close();
    if (!may_erase(*proc_session(), mail->header))
        user_printf("%d not erased: no privileges\r", listno);
    else if (message_remove(number))
        user_printf("%d removed\r", listno);
    else
        user_printf("%s not removed)\r", message_file_name(number));
}

void mbx_compact()
{
    const auto index_name = mbx_index_find(current_board());
    if (!index_name)
        user_printf("'%s' not found\r", current_board());
    else if (!File(*index_name, FileMode::read))
        user_printf("%s could not be opened\r", *index_name);
    else if (!index_compact(*index_name))
        user_printf("ERASE not possible\r");
}

void mbx_erase(Range range)
{
    mbx_foreach(range, mbx_erase_one);
    mbx_compact();
}

std::optional<std::uint32_t> parse_position(std::string_view digits)
{
    if (digits.empty() || !std::ranges::all_of(digits, is_digit))
        return std::nullopt;
    return leading_number(digits);
}

std::optional<Range> parse_range(std::string_view text)
{
    if (text.empty())
        return Range{};
    const std::size_t dash = text.find('-');
    const auto from = parse_position(text.substr(0, dash));
    if (dash == std::string_view::npos)
        return from ? std::optional(Range{*from, *from}) : std::nullopt;

    const auto to = parse_position(text.substr(dash + 1));
    const bool is_open_ended = from && dash + 1 == text.size();
    if ((!from && dash != 0) || (!to && !is_open_ended))
        return std::nullopt;
    return Range{from.value_or(1), to.value_or(0) != 0 ? *to : last_position};
}

// Selects the board that the arguments may name. Nothing when there is nothing to work on.
std::optional<Range> select_mails(std::string_view arguments)
{
    std::string_view rest = arguments;
    const std::string_view word = nexttok(rest);
    if (std::ranges::any_of(word.substr(0, word.find('-')), is_letter)) {
        mbx_select_board(word);
        arguments = rest;
    }
    const auto range = parse_range(trim(arguments));
    if (!range)
        user_printf("?\r");
    return current_board().empty() ? std::nullopt : range;
}

} // namespace

void mbx_select_board(std::string_view name)
{
    current_board() = strupr(name.substr(0, max_board_length));
}

void mbx_list(std::uint32_t from, std::uint32_t to)
{
    if (mbx_index_count(current_board()) == 0) {
        user_printf("\rno mails for %s.\r", current_board());
        return;
    }
    user_printf("\rList of %s:\r Nr  Call   Date     Time   Bytes  Title\r\r", current_board());
    if (mbx_foreach({from, to}, mbx_list_line))
        user_printf("\r");
    else
        user_printf("no mails from %d to %d found\r", from, to);
}

void mbxcmd_list(std::string_view arguments)
{
    if (const auto range = select_mails(arguments))
        mbx_list(range->from, range->to);
}

void mbxcmd_read(std::string_view arguments)
{
    if (const auto range = select_mails(arguments)) {
        mbx_foreach(*range, mbx_read);
        user_printf("\r");
    }
}

void mbxcmd_erase(std::string_view arguments)
{
    if (const auto range = select_mails(arguments))
        mbx_erase(*range);
}

void mbx_addboard(std::string_view arguments)
{
    const std::string index_name = board_index_name(nexttok(arguments));
    if (!mbx_name_ok(index_name))
        user_printf("'%s' illegal board name\r", index_name);
    else if (file_status(index_name))
        user_printf("%s already exists\r", index_name);
    else if (File(index_name, FileMode::create).close())
        user_printf("%s allocated.\r", index_name);
    else
        user_printf("%s: creation failed\r", index_name);
}

void mbx_delboard(std::string_view arguments)
{
    mbx_select_board(nexttok(arguments).substr(0, significant_board_length));
    mbx_erase({});

    std::string& board = current_board();
    const auto index_name = mbx_index_find(board);
    if (!index_name) {
        user_printf("no Board '%s' found\r", board);
    } else if (mbx_index_count(board) != 0) {
        user_printf("Board '%s' is not empty\r", board);
    } else if (!file_remove(*index_name)) {
        user_printf("%s not deleted\r", *index_name);
    } else {
        user_printf("%s deleted\r", *index_name);
        board.clear();
    }
}

} // namespace kelo
