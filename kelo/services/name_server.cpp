#include "services/name_server.h"

#include "os/clock.h"
#include "runtime/heap.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "services/dns_cache.h"
#include "services/sockets.h"

namespace kelo {
namespace {

constexpr int16_t module_number = 14;
constexpr uint32_t upstream_wait_ms = 10'000; // then the client may ask again
constexpr uint32_t expiry_interval_ms = 3'600'000;
constexpr size_t forwarder_stack = 1500;

// Each holds a stack, which the node also needs for its users. When all are busy, the oldest question gives way to
// a new one, so questions that the upstream server never answers hold up nobody else for long.
constexpr unsigned max_requests = 16;

// A question asked by this many clients at once asks them no more.
constexpr size_t max_askers = 64;

struct Asker {
    Endpoint client;
    uint16_t identifier;

    bool operator==(const Asker&) const = default;
};

struct Request {
    Endpoint upstream;
    std::vector<uint8_t> query;
    std::vector<uint8_t> questions; // the section, as it is in the query
    uint16_t asked = 0;             // the query's `dns_asking_flags`
    std::vector<Asker> askers;      // who gets the answer
    pcb* forwarder = nullptr;
    bool given_up = false; // for a newer question: the forwarder ends when it next runs
};

// The oldest first. Each ends with its forwarder, so a node that is reset, which ends them all, has none left.
std::vector<Request*> requests_under_way;

// What of `datagram` goes to the client; empty when it is no well-formed response to `query`.
ByteSpan answer_in(ByteSpan datagram, const DnsHead& query)
{
    const ByteSpan answer = datagram.first(std::min(datagram.size(), dns_max_message_size));
    const auto head = dns_response_to(query, answer);
    if (!head)
        return {};
    if (answer.size() < datagram.size() || (head->flags & dns_truncated)) {
        dns_set_flags(answer, head->flags | dns_truncated);
        return answer;
    }
    return dns_parse_records(answer, *head) ? answer : ByteSpan();
}

// Every client that asked while the answer was awaited gets it with the identifier that it chose. The OPT record
// answers the first, whose query went upstream: the others get the answer without it, which is returned.
ByteSpan relay(const UdpPort& port, const Request& request, ByteSpan answer)
{
    const auto send = [&](const Asker& asker, ByteSpan message) {
        dns_set_identifier(message, asker.identifier);
        port.send_from(dns_port, asker.client, message);
    };
    send(request.askers.front(), answer);
    const ByteSpan shared = dns_cut_options(answer);
    for (const Asker& asker : std::span(request.askers).subspan(1))
        send(asker, shared);
    return shared;
}

// The query goes upstream once, from a port and with an identifier of its own, so that only the upstream server, who
// sees them, can answer it (RFC 5452).
void dns_forward(Request& request)
{
    if (request.given_up) // before it ever ran
        return;
    const UdpPort port = UdpPort::random(request.upstream.address);
    if (!port)
        return;
    dns_set_identifier(request.query, dns_random_identifier());
    const DnsHead query = *dns_parse_head(request.query);
    port.send(request.upstream, request.query);

    std::array<uint8_t, dns_max_message_size + 1> area; // the extra byte shows that an answer is too long
    const uint32_t deadline = msclock() + upstream_wait_ms;
    while (const auto datagram = port.receive_by(area, deadline, &request.given_up)) {
        const ByteSpan answer = datagram->sender == request.upstream ? answer_in(datagram->data, query) : ByteSpan();
        if (answer.empty())
            continue;
        dns_cache_add(relay(port, request, answer), request.asked);
        return;
    }
}

void run_request(Request& request)
{
    dns_forward(request);
    std::erase(requests_under_way, &request);
    mem_delete(&request);
}

// Only a question asked alike gets the same answer.
Request* request_for(const DnsHead& query)
{
    const auto found = std::ranges::find_if(requests_under_way, [&](const Request* request) {
        return !request->given_up && request->asked == (query.flags & dns_asking_flags) &&
               std::ranges::equal(request->questions, query.questions);
    });
    return found == requests_under_way.end() ? nullptr : *found;
}

void join_request(Request& request, const Asker& asker)
{
    if (request.askers.size() < max_askers && std::ranges::find(request.askers, asker) == request.askers.end())
        request.askers.push_back(asker);
}

// The oldest question is dropped unanswered, and its forwarder, woken, ends before this process runs again, so that
// its stack is back too.
void give_up_oldest()
{
    const auto oldest = std::ranges::find(requests_under_way, false, &Request::given_up);
    if (oldest == requests_under_way.end())
        return;
    (*oldest)->given_up = true;
    proc_trigger((*oldest)->forwarder);
    task_switch();
}

void start_request(const UdpDatagram& query, const DnsHead& head, const Endpoint& upstream)
{
    if (upstream.address.is_none())
        return;
    if (requests_under_way.size() == max_requests)
        give_up_oldest();
    if (requests_under_way.size() == max_requests || stack_avail() == 0 || proc_ending())
        return;
    auto* request = mem_new<Request>(Request{upstream,
                                             {query.data.begin(), query.data.end()},
                                             {head.questions.begin(), head.questions.end()},
                                             static_cast<uint16_t>(head.flags & dns_asking_flags),
                                             {{query.sender, head.identifier}}});
    if (!request) {
        netlog("No memory");
        return;
    }
    requests_under_way.push_back(request);
    request->forwarder = proc_spawn<run_request>("DNS Req", forwarder_stack, *request);
    if (!request->forwarder) {
        std::erase(requests_under_way, request);
        mem_delete(request);
    }
}

void serve(const UdpPort& port, const UdpDatagram& query, const Endpoint& upstream)
{
    const auto head = dns_parse_head(query.data);
    if (!head || (head->flags & (dns_response | dns_opcode)) != dns_opcode_query ||
        !dns_parse_records(query.data, *head))
        return;
    dns_cache_entry* entry = dns_cache_find(*head);
    if (entry) {
        dns_set_identifier(entry->message, head->identifier);
        netlog("Lookup %d", ++entry->hits);
        port.send(query.sender, entry->message);
    } else if (Request* request = request_for(*head)) {
        join_request(*request, {query.sender, head->identifier});
    } else {
        start_request(query, *head, upstream);
    }
}

constexpr auto commands = std::to_array<cmd_row>({{"dns", 3, cmd_dns, "DNS Commands"}});
constexpr module_desc name_server_module{.commands = commands, .number = module_number};

} // namespace

int32_t named(Arguments argv)
{
    if (argv.size() != 2)
        return 0;
    const PluggedModule module(name_server_module);
    const Endpoint upstream{ip_parse_addr(argv[1]).value_or(ip_addr()), dns_port};
    const UdpPort port(dns_port);
    if (!port)
        return 0;

    std::array<uint8_t, dns_max_message_size> area;
    for (proc_current()->stop = false; !proc_current()->stop && !proc_ending();) {
        if (const auto query = port.await_request(area, expiry_interval_ms))
            serve(port, *query, upstream);
        else
            dns_cache_expire();
    }
    return 0;
}

} // namespace kelo
