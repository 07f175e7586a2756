#include "services/sntp.h"

#include "os/error.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "runtime/user.h"
#include "services/ntp_clock.h"
#include "services/sockets.h"

namespace kelo {
namespace {

constexpr uint16_t ntp_port = 123;
constexpr size_t packet_size = 48;
constexpr size_t root_delay_and_dispersion_size = 8;
constexpr size_t reference_identifier_size = 4;

constexpr Endpoint multicast_group{{{224, 0, 1, 1}}, ntp_port};
constexpr uint32_t multicast_interval_ms = 1'000'000;
constexpr uint8_t multicast_version = 4;
constexpr uint8_t multicast_poll = 6;

constexpr uint8_t request_version = 3;
constexpr uint32_t reply_wait_ms = 30'000;
constexpr uint8_t leap_unsynchronised = 3;

enum class Mode : uint8_t { reserved, symmetric_active, symmetric_passive, client, server, broadcast };

constexpr auto mode_names = std::to_array<std::string_view>(
    {"rsvd", "sym active", "sym passive", "client", "server", "broadcast", "ntp control", "private"});

using PacketBytes = std::array<uint8_t, packet_size>;

struct Packet {
    uint8_t leap = 0;
    uint8_t version = 0;
    Mode mode = Mode::reserved;
    uint8_t stratum = 0;
    uint8_t poll = 0;
    int8_t precision = 0;
    std::string_view reference_identifier = {};
    ntp_time reference = {};
    ntp_time originate = {};
    ntp_time receive = {};
    ntp_time transmit = {};
};

constexpr std::array timestamps{&Packet::reference, &Packet::originate, &Packet::receive, &Packet::transmit};

PacketBytes encode(const Packet& packet)
{
    PacketBytes bytes;
    ByteWriter writer(bytes);
    writer.u8(packet.leap << 6 | packet.version << 3 | static_cast<uint8_t>(packet.mode));
    writer.u8(packet.stratum);
    writer.u8(packet.poll);
    writer.u8(packet.precision);
    writer.fill(root_delay_and_dispersion_size);
    writer.text(packet.reference_identifier, reference_identifier_size);
    for (const auto timestamp : timestamps) {
        writer.u32_be((packet.*timestamp).seconds);
        writer.u32_be((packet.*timestamp).fraction);
    }
    return bytes;
}

std::optional<Packet> decode(ByteView bytes)
{
    ByteReader reader(bytes);
    const uint8_t first = reader.u8();
    Packet packet{.leap = uint8_t(first >> 6), .version = uint8_t(first >> 3 & 7), .mode = Mode(first & 7)};
    packet.stratum = reader.u8();
    packet.poll = reader.u8();
    packet.precision = static_cast<int8_t>(reader.u8());
    reader.skip(root_delay_and_dispersion_size);
    packet.reference_identifier = reader.text(reference_identifier_size);
    for (const auto timestamp : timestamps)
        packet.*timestamp = {reader.u32_be(), reader.u32_be()};
    return reader.ok() ? std::optional(packet) : std::nullopt;
}

// The node calls itself a radio clock that is good to a millisecond, wherever its time came from.
Packet own_time(uint8_t version, Mode mode)
{
    return {.version = version,
            .mode = mode,
            .stratum = 1,
            .precision = -10,
            .reference_identifier = "DCF ",
            .transmit = ntp_now()};
}

void multicast_time(const UdpPort& port)
{
    Packet packet = own_time(multicast_version, Mode::broadcast);
    packet.poll = multicast_poll;
    port.send(multicast_group, encode(packet));
}

void answer(const UdpPort& port, const UdpDatagram& datagram)
{
    const auto request = decode(datagram.data);
    if (!request)
        return;
    netlog("NTP %s (V%d) request from %j:%d to %j:%d", mode_names[static_cast<size_t>(request->mode)], request->version,
           datagram.sender.address, datagram.sender.port, datagram.receiver.address, datagram.receiver.port);
    if (request->mode != Mode::client && request->mode != Mode::symmetric_active)
        return;

    Packet reply = own_time(request->version, request->mode == Mode::client ? Mode::server : Mode::symmetric_passive);
    reply.originate = request->transmit;
    reply.reference = reply.receive = reply.transmit;
    port.send(datagram.sender, encode(reply));
}

// The time at which the server sent its reply.
std::optional<ntp_time> ask_time(const UdpPort& port, const Endpoint& server)
{
    const Packet request{.version = request_version, .mode = Mode::client, .transmit = ntp_now()};
    port.send(server, encode(request));

    PacketBytes area;
    const uint32_t deadline = msclock() + reply_wait_ms;
    while (const auto datagram = port.receive_by(area, deadline)) {
        const auto reply = decode(datagram->data);
        if (reply && datagram->sender == server && reply->mode == Mode::server &&
            reply->originate == request.transmit && reply->leap != leap_unsynchronised)
            return reply->transmit;
    }
    return std::nullopt;
}

void adjust_clock(ntp_time sent, uint32_t round_trip_ms)
{
    const uint32_t travel_ms = round_trip_ms / 2;
    const ntp_time time = ntp_add(sent, ms_to_ntp(travel_ms));
    const uint64_t deviation_ms = ntp_distance_ms(ntp_now(), time);
    if (deviation_ms <= travel_ms)
        user_printf("No adjustment needed.\n");
    else if (ntp_settime(time))
        user_printf("Time adjusted to: %lT UTC\n", ntp_to_unix(time));
    else
        user_printf("Time not adjusted: %s\n", os_error_text());

    user_printf("Response: %ld ms. ", round_trip_ms);
    user_printf("Server time %lT.%03ld UTC.\nDeviation: %ld ms.\n", ntp_to_unix(time), ntp_fraction_ms(time),
                std::min<uint64_t>(deviation_ms, INT32_MAX));
}

} // namespace

int32_t sntpd(Arguments)
{
    const UdpPort port(ntp_port);
    if (!port)
        return 0;
    PacketBytes area;
    for (proc_current()->stop = false; !proc_current()->stop && !proc_ending();) {
        if (const auto request = port.await_request(area, multicast_interval_ms))
            answer(port, *request);
        else if (!proc_current()->stop)
            multicast_time(port);
    }
    return 0;
}

int32_t ntpdate(Arguments argv)
{
    const auto server = argv.size() > 1 ? ip_parse_addr(argv[1]) : std::nullopt;
    if (!server) {
        user_printf("Usage: %s <Time-Server-IP>\n", argv[0]);
        return 0;
    }
    const UdpPort port = UdpPort::random(*server);
    if (!port)
        return 0;

    const uint32_t asked = msclock();
    const auto sent = ask_time(port, {*server, ntp_port});
    if (!sent)
        user_printf("Request timed out.\n");
    else if (sent->seconds == 0)
        user_printf("No adjustment needed.\nServer Problem.\n");
    else
        adjust_clock(*sent, msclock() - asked);
    return 0;
}

} // namespace kelo
