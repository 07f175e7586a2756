#include "flexnet/updates.h"

#include "flexnet/destinations.h"
#include "flexnet/records.h"
#include "os/clock.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "runtime/text.h"

#include <utility>

namespace kelo {
namespace {

constexpr std::size_t key_size = ax25_call_length + 2;
constexpr std::size_t full_record_size = 235;
constexpr unsigned max_waiting_frames = 2;
constexpr unsigned update_reserve = 43;
constexpr int negligible_gain_percent = 20;
constexpr std::uint32_t token_timeout_ms = 360000;

bytelock sender_lock;

std::optional<DestinationKey> parse_key(std::string_view text)
{
    const char low = text[ax25_call_length], high = text[ax25_call_length + 1];
    if (low < '0' || high < low || high > '?')
        return std::nullopt;
    DestinationKey key{.low_ssid = std::uint8_t(low - '0'), .high_ssid = std::uint8_t(high - '0')};
    text.copy(key.call.data(), key.call.size());
    return key;
}

std::string_view skip_any(std::string_view text, std::string_view characters)
{
    return text.substr(std::min(text.find_first_not_of(characters), text.size()));
}

// The time to announce to the partner, if that is news worth a frame.
std::optional<int> news_for(const fl_link& partner, const fl_dest& destination)
{
    const FlexRoute best = fdest_best(destination);
    if (destination.key.matches(partner.call) || best.entry == &partner)
        return std::nullopt;

    const int link_time = fl_linktime(partner);
    int time = best.time + best.time / 8 + link_time;
    if (time >= partner.state.partner_limit || partner.policy.flags & LinkPolicy::gets_no_routes)
        time = flexnet_unreachable;

    const int known = destination.times[fl_index(partner)];
    if (known > 0) // the partner has a route of its own, which ours has to beat
        return known - time >= 2 * link_time ? std::optional(time) : std::nullopt;
    if (known == 0)
        return time < flexnet_unreachable ? std::optional(time) : std::nullopt;
    const int gain_percent = (-known - time) * 100 / time;
    return gain_percent < 0 || gain_percent > negligible_gain_percent ? std::optional(time) : std::nullopt;
}

// True when the node may send updates. Otherwise it asks for the token, and again when that stays unanswered.
bool obtain_token(fl_link& partner)
{
    fl_linkstate& state = partner.state;
    if (state.token == Token::away) {
        state.token = Token::requested;
        state.token_request_time = msclock();
        fl_sendtext(partner.connection, "3+\r");
        return false;
    }
    if (state.token != Token::requested)
        return true;
    if (const std::uint32_t waited = msclock() - state.token_request_time; waited > token_timeout_ms) {
        netlog("(%d) Token Request Timeout after %ld s", fl_index(partner), waited / ms_per_second);
        state.token = Token::away;
    }
    return false;
}

// One update frame in the making. Its buffer is taken first, so that whatever is noted as announced does go out.
class Update {
public:
    explicit Update(l2link& connection) : connection_(connection) {}

    bool open()
    {
        if (!frame_ && connection_.send_ring.count() <= max_waiting_frames)
            frame_.reset(sgetbuf(update_reserve));
        return frame_ != nullptr;
    }

    void add(const DestinationKey& key, int time)
    {
        entries_ += key.call_text();
        entries_ +=
            formatted("%c%c%ld ", '0' + key.low_ssid, '0' + key.high_ssid, time < flexnet_unreachable ? time : 0);
        if (entries_.size() >= full_record_size)
            send("");
    }

    bool is_open() const { return frame_ != nullptr; }

    void send(std::string_view mark)
    {
        fl_sendtext(&connection_, "3" + std::exchange(entries_, {}).append(mark) + "\r", std::move(frame_));
    }

private:
    l2link& connection_;
    OwnedBuffer frame_;
    std::string entries_;
};

// Goes once round the table, which other processes may change, as they may take the connection away.
void collect_news(fl_link& partner, Update& update)
{
    const l2link* const connection = partner.connection;
    for (std::size_t steps = fdest_table().size(); steps > 0; --steps, proc_tick()) {
        const std::span<fl_dest> table = fdest_table();
        if (table.empty() || partner.connection != connection)
            return;
        partner.state.cursor = (partner.state.cursor + 1) % table.size();
        fl_dest& destination = table[partner.state.cursor];
        const std::optional<int> time = news_for(partner, destination);
        if (!time)
            continue;
        if (!obtain_token(partner) || !update.open())
            return;
        destination.times[fl_index(partner)] = -*time;
        update.add(destination.key, *time);
    }
}

} // namespace

TokenMark fl_takedests(const fl_link& partner, std::string_view text)
{
    while (text.size() > key_size) {
        const std::optional<DestinationKey> key = parse_key(text);
        const std::string_view number = skip_any(text.substr(key_size), " ");
        if (!key || number.starts_with('-'))
            return TokenMark::none;
        const std::int64_t time = leading_number(number);
        fl_setdesttime(*key, partner, time > 0 ? time + partner.policy.learned_penalty : 0);
        text = skip_any(skip_any(number, "0123456789"), " ");
    }
    return text.empty() ? TokenMark::none : static_cast<TokenMark>(text.front());
}

void fl_senddests(fl_link& partner)
{
    const LockGuard guard(sender_lock);
    l2link* const connection = partner.connection;
    if (!connection || !partner.state.handshake_done() || !connection->transferring() || !connection->send_ring.empty())
        return;

    Update update(*connection);
    collect_news(partner, update);
    if (!update.is_open() || partner.connection != connection)
        return;
    const bool hands_over = partner.state.token == Token::handing_over;
    if (hands_over)
        partner.state.token = Token::away;
    update.send(hands_over ? "-" : "");
}

void fl_releasetoken(fl_link& partner)
{
    partner.state.token = Token::handing_over;
    fl_senddests(partner);
    if (partner.state.token != Token::handing_over)
        return;
    partner.state.token = Token::away;
    fl_sendtext(partner.connection, "3-\r");
}

} // namespace kelo
