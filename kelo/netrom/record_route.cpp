#include "netrom/record_route.h"

#include "ax25/link_table.h"
#include "netrom/network.h"
#include "netrom/node_table.h"
#include "runtime/text.h"
#include "session/user_table.h"

namespace kelo {
namespace {

constexpr unsigned probe_reserve = 65;
constexpr size_t full_probe_size = 245;
constexpr size_t max_route_text = 246;

// An entry is a call and the time to live with which the probe came there.
constexpr size_t entry_size = ax25_addr_size + 1;
constexpr uint8_t ttl_mask = 0x7F;
constexpr uint8_t turning_mark = 0x80;

struct Passage {
    ax25_addr node;
    int ttl;
    bool turned;
};

std::vector<Passage> read_passages(ByteView entries)
{
    std::vector<Passage> passages;
    for (ByteReader reader(entries); reader.remaining() >= entry_size;) {
        const ax25_addr node = ax25_take_addr(reader);
        const uint8_t ttl = reader.u8();
        passages.push_back({node, ttl & ttl_mask, (ttl & turning_mark) != 0});
    }
    return passages;
}

bool turns_here(const std::vector<Passage>& passages, const ax25_addr& destination)
{
    const ax25_addr& originator = passages.empty() ? l2_mycall() : passages.front().node;
    if (ax25_cmp(destination, originator))
        return false;
    const auto is_this_node = [](const Passage& passage) { return ax25_cmp(passage.node, l2_mycall()); };
    const l2link* neighbour = node_neighbour(destination);
    return !neighbour || neighbour == &l2_unproto() || std::ranges::any_of(passages, is_this_node);
}

} // namespace

void nrr_send(const ax25_addr& node, uint16_t tag)
{
    const uint8_t ttl = std::min<unsigned>(2 * node_ttl(node), ttl_mask);
    nr_localsend(make_packet(probe_reserve, service_header(network_service::record_route, node, ttl, tag)));
}

bool record_passage(buffer& probe, nr_header& header)
{
    if (probe.received_info().size() >= full_probe_size)
        return false;
    const bool turns = turns_here(read_passages(packet_data(probe)), header.destination);
    const uint8_t ttl = turns ? header.ttl | turning_mark : header.ttl;
    append_information(probe, ax25_addr_bytes(ax25_copy(l2_mycall())));
    append_information(probe, {&ttl, 1});
    if (turns) {
        header.destination = header.origin;
        header.origin = ax25_copy(l2_mycall());
    }
    return true;
}

std::string recorded_route_text(ByteView entries)
{
    const std::vector<Passage> passages = read_passages(entries);
    std::string text;
    int expected_ttl = passages.empty() ? 0 : passages.front().ttl;
    for (const Passage& passage : passages) {
        for (; expected_ttl > passage.ttl; --expected_ttl)
            text += "? ";
        text += formatted("%a%s ", passage.node, passage.turned ? "*" : "");
        --expected_ttl;
    }
    return std::string(rtrim(std::string_view(text).substr(0, max_route_text)));
}

void cmd_nrr(std::string_view arguments)
{
    const std::string_view name = nexttok(arguments);
    if (name.empty())
        user_printf("nrr <nodecall>\r");
    else
        nrr_send(node_byname(name), user_slot());
}

} // namespace kelo
