#include "session/box_session.h"

#include "ax25/tnc_config.h"
#include "command/system_info.h"
#include "os/directory.h"
#include "os/file.h"
#include "runtime/quantity_text.h"
#include "runtime/state_file.h"
#include "session/con_session.h"
#include "session/hooks.h"
#include "session/text_file.h"
#include "session/user_table.h"

namespace kelo {
namespace {

constexpr std::string_view news_file = "NEWS.TXT";
constexpr std::size_t max_box_line_length = 79;
constexpr std::uint32_t mails_listed_at_login = 50;
constexpr std::size_t index_entry_size = 4;

std::string own_index_name(const user_session& session)
{
    return session.calltext + ".URB";
}

// The whole entries of an index. Nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> read_index(std::string_view name)
{
    const auto status = file_status(name);
    return status ? file_read(name, status->size - status->size % index_entry_size) : std::nullopt;
}

// Mail for somebody who has never logged in lies on a public board of that name.
void adopt_board(const user_session& session)
{
    const std::string board_name = session.calltext + ".BRB";
    const std::string own_name = own_index_name(session);
    if (!file_status(own_name)) {
        file_rename(board_name, own_name);
        return;
    }
    const auto board = read_index(board_name);
    auto own = board ? read_index(own_name) : std::nullopt;
    if (!own)
        return;
    own->insert(own->end(), board->begin(), board->end());
    if (state_save(own_name, *own))
        file_remove(board_name);
}

void print_news_frame()
{
    constexpr int repeats = 18;
    user_printf("\r");
    for (int i = 0; i < repeats; ++i)
        user_printf("NEW-");
    user_printf("\r\r");
}

void refuse_mailbox()
{
    user_printf("bbs is not active.\r");
}

} // namespace

void box_session(user_session& session)
{
    if (!has_plain_call(session)) {
        refuse_mailbox();
        session.quit = true;
        return;
    }
    const ScopedActivity activity("box");
    mbx_login(session);
    state_unsaved_tell();
    run_dialogue(session, {mailbox_hooks.mbx_prompt, max_box_line_length, mailbox_hooks.mbx_interpret});
    mbx_logout(session);
    state_unsaved_tell();
    user_flush();
}

void mbx_login(user_session& session)
{
    session.board = session.calltext;
    session.usr.name.clear();
    session.usr.checkmark = no_checkmark;
    user_printf("Welcome to %sBOX. Logins: %d\r", sysinfo().platform, user_count());
    txt_send("CTEXT.TXT");

    if (const auto known = usr_load(session.calltext)) {
        session.usr = *known;
        user_printf("Hello %s, last login was %s\r\r", known->name, time_ctime(known->logintime));
    }
    news_check(session);
    adopt_board(session);
    if (session.usr.name.empty())
        user_printf("Hello %s\r\rFor input of Your name see command: name\r", session.calltext);
    mailbox_hooks.mbx_list(1, mails_listed_at_login);

    session.usr.logintime = os_time();
    usr_save(session);
}

void mbx_logout(user_session& session)
{
    session.usr.logouttime = os_time();
    if (usr_save(session))
        user_printf("vy 73\r");
    if (const auto index = file_status(own_index_name(session)); index && index->size < index_entry_size)
        file_remove(own_index_name(session));
    txt_send("DTEXT.TXT");
}

void news_check(const user_session& session)
{
    const auto news = file_status(news_file);
    if (!news)
        return;
    if (news->modified < session.usr.logintime)
        user_printf("\rNews from %-14.14lt. Read with NE)ws.\r\r", news->modified);
    else
        news_show();
}

void news_show(std::string_view)
{
    print_news_frame();
    if (!txt_send(news_file))
        user_printf("There are no news\r");
    print_news_frame();
}

void cmd_bbs(std::string_view)
{
    user_session* session = proc_session();
    if (!session)
        return;
    if (!tnc_options.bbs && !session->sysop)
        return refuse_mailbox();

    box_session(*session);
    session->quit = !session->connected();
}

} // namespace kelo
