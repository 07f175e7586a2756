#include "ip/tcp/syn_answers.h"

#include "ip/tcp/events.h"
#include "ip/tcp/segment.h"
#include "ip/tcp/syn_cookie.h"
#include "ip/tcp/tcb.h"
#include "os/clock.h"

#include <algorithm>
#include <array>

namespace kelo {
namespace {

// The answers are kept in buckets by the peer's address, under a key that a stranger does not know. SYNs forged from
// one address, or a few, push out only answers of their own buckets, and a flood from many addresses is spread over
// all buckets: under a hundred SYNs a second nearly every answer still stays until its first repeat.
constexpr size_t bucket_count = 64;
constexpr size_t bucket_size = 16;
static_assert(sizeof(SynAnswer) <= 32, "the sysop's guide tells the table's size as 32 KB");

// From the first answer on. The last repeat is awaited 15 s more: its answer is timed and tells where the peer began,
// like any other's. All of it lies within the minute in which a cookie holds.
constexpr std::array<uint32_t, 4> repeat_at_ms{3'000, 9'000, 21'000, 45'000};
constexpr uint32_t kept_for_ms = 60'000;

using Bucket = std::array<SynAnswer, bucket_size>;

std::array<Bucket, bucket_count> buckets;
// No answer is due before it, though none may be due then; nothing when none is kept. So the table is looked through
// only when a repeat may be due.
std::optional<uint32_t> next_due;

Bucket& bucket_of(ip_addr remote)
{
    return buckets[syn_cookie_spread(remote) % bucket_count];
}

uint32_t due_ms(const SynAnswer& answer)
{
    return answer.first_ms + (answer.repeats < repeat_at_ms.size() ? repeat_at_ms[answer.repeats] : kept_for_ms);
}

void note_due(uint32_t moment)
{
    if (!next_due || seq_diff(moment, *next_due) < 0)
        next_due = moment;
}

// A peer that was held off waits for a repeat of the SYN ACK that will not come now; a reset tells it so, at the
// number that it expects.
void give_up(SynAnswer& answer)
{
    if (answer.held_off)
        send_segment(answer.local, answer.remote, {.seq = answer.cookie + 1, .flags = tcp_rst});
    answer = {};
}

// Whether the answer is its address's oldest in the bucket whose peer waits for room. Only that one keeps its place
// before the answers that nobody has answered yet: an address that holds its share of connections has every further
// handshake wait for room, and would otherwise take its whole bucket with them.
bool first_to_wait(const Bucket& bucket, const SynAnswer& answer)
{
    const auto waits_longer = [&answer](const SynAnswer& other) {
        const int32_t older = seq_diff(other.first_ms, answer.first_ms);
        return &other != &answer && other.kept && other.held_off && other.remote.address == answer.remote.address &&
               (older < 0 || (older == 0 && &other < &answer));
    };
    return answer.kept && answer.held_off && std::ranges::none_of(bucket, waits_longer);
}

// Whether `a` has less claim to its place than `b`, each told with whether it is the first of its address to wait.
// The peer of an answer held off has shown that it is there; an answer that has been repeated has had its chance, and
// an older one more of it.
bool less_claim(const SynAnswer& a, bool a_waits, const SynAnswer& b, bool b_waits)
{
    if (a.kept != b.kept)
        return !a.kept;
    if (a_waits != b_waits)
        return !a_waits;
    if (a.repeats != b.repeats)
        return a.repeats > b.repeats;
    return seq_diff(a.first_ms, b.first_ms) < 0;
}

SynAnswer& place_of_least_claim(Bucket& bucket)
{
    std::array<bool, bucket_size> waits{};
    std::ranges::transform(bucket, waits.begin(), [&bucket](const SynAnswer& it) { return first_to_wait(bucket, it); });
    size_t least = 0;
    for (size_t at = 1; at < bucket_size; ++at)
        if (less_claim(bucket[at], waits[at], bucket[least], waits[least]))
            least = at;
    return bucket[least];
}

SynAnswer* find(const Endpoint& local, const Endpoint& remote, auto matches)
{
    for (SynAnswer& answer : bucket_of(remote.address))
        if (answer.kept && answer.local == local && answer.remote == remote && matches(answer))
            return &answer;
    return nullptr;
}

} // namespace

void syn_answer_send(SynAnswer& answer)
{
    answer.sent_ms = msclock();
    send_segment(answer.local, answer.remote,
                 {.seq = answer.cookie,
                  .ack = answer.peer_iss + 1,
                  .flags = tcp_syn | tcp_ack,
                  .window = tcp_ring_size,
                  .options = mss_option(tcp_max_segment)});
}

void syn_answer_keep(const SynAnswer& answer)
{
    syn_answer_forget(answer.local, answer.remote);
    Bucket& bucket = bucket_of(answer.remote.address);
    SynAnswer& place = place_of_least_claim(bucket);
    give_up(place);
    place = answer;
    place.kept = true;
    note_due(due_ms(place));
    tcp_wake_events();
}

SynAnswer* syn_answer_to(const Endpoint& local, const Endpoint& remote, uint32_t peer_iss)
{
    return find(local, remote, [peer_iss](const SynAnswer& answer) { return answer.peer_iss == peer_iss; });
}

SynAnswer* syn_answer_with_cookie(const Endpoint& local, const Endpoint& remote, uint32_t cookie)
{
    return find(local, remote, [cookie](const SynAnswer& answer) { return answer.cookie == cookie; });
}

void syn_answer_forget(const Endpoint& local, const Endpoint& remote)
{
    if (SynAnswer* answer = find(local, remote, [](const SynAnswer&) { return true; }))
        *answer = {};
}

std::optional<uint8_t> syn_answer_repeats_by(uint32_t first_ms, uint32_t now)
{
    const uint32_t age = now - first_ms;
    if (age >= kept_for_ms)
        return std::nullopt;
    return static_cast<uint8_t>(std::ranges::count_if(repeat_at_ms, [age](uint32_t at) { return at <= age; }));
}

size_t tcp_syn_answers_kept()
{
    size_t kept = 0;
    for (const Bucket& bucket : buckets)
        kept += std::ranges::count_if(bucket, &SynAnswer::kept);
    return kept;
}

std::optional<uint32_t> tcp_repeat_syn_answers()
{
    const uint32_t now = msclock();
    if (!next_due)
        return std::nullopt;
    if (!clock_reached(now, *next_due))
        return *next_due - now;
    next_due.reset();
    for (Bucket& bucket : buckets)
        for (SynAnswer& answer : bucket) {
            if (!answer.kept)
                continue;
            if (clock_reached(now, due_ms(answer))) {
                // A repeat that goes out late stands for those that were due meanwhile.
                const std::optional<uint8_t> repeats = syn_answer_repeats_by(answer.first_ms, now);
                if (!repeats || answer.repeats == repeat_at_ms.size()) {
                    give_up(answer);
                    continue;
                }
                syn_answer_send(answer);
                answer.repeats = *repeats;
            }
            note_due(due_ms(answer));
        }
    return next_due ? std::optional(*next_due - now) : std::nullopt;
}

void tcp_syn_answers_reset()
{
    buckets = {};
    next_due.reset();
}

} // namespace kelo
