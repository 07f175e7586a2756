#include "session/log_command.h"

#include "ax25/call_list.h"
#include "ax25/tnc_config.h"
#include "runtime/broadcast_queue.h"
#include "runtime/feed_display.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "runtime/user.h"

namespace kelo {
namespace {

constexpr std::size_t max_filter_words = 10;
constexpr int messages_per_turn = 12;

struct MessageFilter {
    bool shows_matches = false;
    std::vector<std::string_view> prefixes;

    bool admits(std::string_view text) const
    {
        const auto starts_text = [&](std::string_view prefix) { return starts_with_nocase(text, prefix); };
        return std::ranges::any_of(prefixes, starts_text) == shows_matches;
    }
};

void follow_log(const MessageFilter& filter)
{
    abo_reader reader;
    mon_subscribe(reader, proc_current());
    user_printf("Log-Messages\r\r");
    const ScopedActivity activity("log");
    show_until_input(reader, messages_per_turn, [&](const buffer& message) {
        const std::string_view text = text_of(message.received_info());
        if (message.kind == text_message_kind && filter.admits(text))
            user_print(text);
    });
    tnc_options.monitor = 0;
    abo_unsubscribe(reader);
    user_printf("\rLog-Messages ended.\r\r");
}

} // namespace

void cmd_log(std::string_view arguments)
{
    if (arguments.empty())
        return follow_log({});
    if (is_plusminus(arguments))
        return follow_log({arguments.front() == '+', argwords(arguments.substr(1), max_filter_words)});
    netlog_note(arguments);
    user_printf("MSG logged\r");
}

} // namespace kelo
