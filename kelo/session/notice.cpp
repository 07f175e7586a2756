#include "session/notice.h"

#include "runtime/process.h"
#include "runtime/text.h"
#include "session/user_table.h"

#include <utility>

namespace kelo {
namespace {

constexpr unsigned notice_reserve = 45;
constexpr std::size_t max_sender_call_length = 12;
constexpr std::size_t max_text_length = 256;

bool post(user_session* user, const user_notice& notice)
{
    if (!user || user->notice || user->notices == NoticePolicy::refuse || buf_avail() <= notice_reserve)
        return false;
    user->notice = notice;
    proc_trigger(user->proc);
    return true;
}

void print_notice(const user_notice& notice)
{
    if (notice.type == NoticeType::route) {
        user_printf("\r*** route: %s%s", notice.text, notice.text.find('\r') == std::string::npos ? "\r" : "");
        return;
    }
    user_printf("\r\r****** Message from %s%s%s:\r\r%s\r\r******\r", notice.sender_name,
                notice.sender_name.empty() ? "" : ", ", notice.sender_call, notice.text);
}

} // namespace

NoticeHold::NoticeHold()
{
    user_session* session = proc_session();
    if (!session || session->notices != NoticePolicy::show)
        return;
    held_ = session;
    held_->notices = NoticePolicy::hold;
}

NoticeHold::~NoticeHold()
{
    if (held_)
        held_->notices = NoticePolicy::show;
}

bool user_notify(unsigned slot, std::string_view text)
{
    return post(user_in_slot(slot), {NoticeType::route, {}, {}, std::string(text.substr(0, max_text_length))});
}

bool user_message(std::string_view sender_call, std::string_view sender_name, std::string_view target,
                  std::string_view text)
{
    const user_notice notice{NoticeType::message, std::string(sender_call.substr(0, max_sender_call_length)),
                             std::string(sender_name.substr(0, max_user_name_length)),
                             std::string(text.substr(0, max_text_length))};
    const bool to_all = starts_with_nocase(target, "all");
    bool taken = false;
    for (unsigned slot = 0; slot < user_limit(); ++slot) {
        user_session* user = user_in_slot(slot);
        if (user && (to_all || equals_nocase(user->calltext, target)))
            taken |= post(user, notice);
    }
    return taken;
}

bool user_notice_show(user_session& session)
{
    if (!session.notice || session.notices != NoticePolicy::show)
        return false;
    print_notice(*std::exchange(session.notice, std::nullopt));
    return true;
}

} // namespace kelo
