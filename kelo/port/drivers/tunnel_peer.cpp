#include "port/drivers/tunnel_peer.h"

#include "os/clock.h"
#include "os/error.h"
#include "runtime/callsign.h"
#include "runtime/fcs.h"
#include "runtime/log.h"
#include "runtime/text.h"

namespace kelo {
namespace {

constexpr size_t longest_host = 59;
constexpr size_t longest_message = 16;
constexpr size_t longest_download_request = 13;
constexpr unsigned receive_reserve = 40;

// A message is a 16-bit identifier and a 16-bit value. In the long form that value is 0 and one of 32 bits follows.
constexpr std::uint16_t long_form = 0x4000;
constexpr size_t short_message_size = 4;
constexpr size_t long_message_size = 8;

// Marks the node's questions and may mark the answers.
constexpr std::uint16_t query = 0x8000;

// The identifiers of a modem's reports. The node's own messages are identified by their PortParam.
constexpr std::uint16_t baud_report = 7;
constexpr std::uint16_t carrier_report = 8;
constexpr std::uint16_t reset_report = 12;
constexpr std::uint16_t sent_report = 14;
constexpr std::uint16_t rxbaud_report = 17;
constexpr std::uint16_t version_report = 0x100;

// As the value of a reset report: the modem only wants its settings.
constexpr std::uint16_t not_a_reset = 0xFFFF;

constexpr std::int32_t short_baud_unit = 100;

void send_message(TunnelPeer& peer, std::uint16_t identifier, std::uint32_t value)
{
    std::array<std::uint8_t, long_message_size> area;
    ByteWriter message(area);
    message.u16_be(identifier);
    if (identifier & long_form) {
        message.u16_be(0);
        message.u32_be(value);
    } else {
        message.u16_be(value);
    }
    tunnel_send(peer, message.written());
}

void take_frame(TunnelPeer& peer, ByteView datagram)
{
    const ax25_addr source = ax25_read_addr(datagram.subspan<ax25_addr_size, ax25_addr_size>());
    const ByteView frame = datagram.first(datagram.size() - fcs_size);
    if (peer.options.crc && !fcs_ok(datagram)) {
        netlog("%a Checksum wrong", source);
        ++peer.crcerrors;
    } else if (frame.size() > max_frame_size) {
        netlog("Frame fm %a too long", source);
    } else if (buffer* buf = sgetbuf(receive_reserve)) {
        drv_deliver(peer, 0, frame, buf);
    }
}

void take_reset(TunnelPeer& peer, std::uint16_t value)
{
    if (value != not_a_reset) {
        peer.resettime = os_time();
        ++peer.resets;
    }
    tunnel_ask_baud(peer);
    drv_reconfigure(peer, 0);
    send_message(peer, query | version_report, 0);
}

// The request's code is the identifier's low byte, and the reply's code takes the same place.
void take_download_request(TunnelPeer& peer, ByteView message)
{
    const ByteView reply =
        peer.downloads.serve(message.subspan(1, std::min(message.size() - 1, longest_download_request)));
    if (reply.empty())
        return;
    std::array<std::uint8_t, 1 + DownloadService::max_reply_size> area;
    ByteWriter answer(area);
    answer.u8(0);
    answer.bytes(reply);
    tunnel_send(peer, answer.written());
}

// Notes the rate that a message reports, in either form. False when it reports none.
bool take_rate(port_hwparam& port, std::uint16_t identifier, ByteReader values)
{
    const std::uint16_t report = identifier & ~(query | long_form);
    if (report != baud_report && report != rxbaud_report)
        return false;
    const std::uint32_t short_value = values.u16_be();
    const std::uint32_t rate = identifier & long_form ? values.u32_be() : short_value * short_baud_unit;
    if (values.ok())
        (report == baud_report ? port.baud : port.rxbaud) = rate;
    return true;
}

void take_message(TunnelPeer& peer, ByteView message)
{
    port_hwparam& port = peer.ports.front();
    ByteReader fields(message);
    const std::uint16_t identifier = fields.u16_be();
    if (take_rate(port, identifier, fields))
        return;

    const std::uint16_t value = fields.u16_be();
    switch (identifier) {
    case carrier_report:
        port.dcd = value;
        break;
    case sent_report:
        port.txcount = 0;
        break;
    case version_report:
        peer.dlcversion = value;
        break;
    case reset_report:
    case query | reset_report:
        take_reset(peer, value);
        break;
    default:
        take_download_request(peer, message);
    }
}

} // namespace

TunnelOptions tunnel_options(std::string_view text)
{
    text = trim(text);
    std::string_view host = text.substr(text.rend() - std::find_if(text.rbegin(), text.rend(), is_white));
    text.remove_suffix(host.size());
    if (host.starts_with('-'))
        host.remove_prefix(1);

    TunnelOptions options;
    options.host = host.substr(0, longest_host);
    for (; !text.empty(); text.remove_prefix(1)) {
        switch (to_lower(text.front())) {
        case 'c':
            options.crc = false;
            break;
        case 'p':
            options.dlc = true;
            break;
        case 'l':
            options.localport = leading_number(text.substr(1));
            break;
        case 'd':
            options.remoteport = leading_number(text.substr(1));
            break;
        default:
            break;
        }
    }
    return options;
}

void tunnel_send(TunnelPeer& peer, ByteView data)
{
    std::array<std::uint8_t, 1 + DownloadService::max_reply_size + fcs_size> area;
    static_assert(area.size() >= max_frame_size + fcs_size);
    ByteWriter datagram(area);
    datagram.bytes(data);
    datagram.u16_le(peer.options.crc ? fcs_of(data) : 0);
    if (peer.address.is_none() || !datagram.ok())
        return;

    if (socket_send(*peer.socket, datagram.written(), {peer.address.number(), peer.options.remoteport}))
        hwparam_txcount(peer.ports.front());
    else
        netlog("%d:AXIP send error: %s", peer.first, os_error_text());
}

void tunnel_receive(TunnelPeer& peer, ByteView datagram)
{
    if (datagram.size() > longest_message)
        take_frame(peer, datagram);
    else if (peer.options.dlc && datagram.size() >= short_message_size)
        take_message(peer, datagram);
}

void tunnel_ask_baud(TunnelPeer& peer)
{
    if (peer.options.dlc)
        send_message(peer, query | baud_report, 0);
}

void tunnel_set_parameter(TunnelPeer& peer, PortParam id, std::int32_t value)
{
    hwparam_set(peer.ports.front(), id, value);
    if (!peer.options.dlc)
        return;

    const auto identifier = static_cast<std::uint16_t>(id);
    switch (id) {
    case PortParam::txdelay:
    case PortParam::persist:
    case PortParam::slot:
    case PortParam::duplex:
    case PortParam::dama:
    case PortParam::dbaud:
    case PortParam::led:
        send_message(peer, identifier, value);
        break;
    case PortParam::baud:
        send_message(peer, identifier, value / short_baud_unit);
        send_message(peer, identifier | long_form, value);
        break;
    case PortParam::calibrate:
        send_message(peer, identifier, value / ms_per_second);
        break;
    case PortParam::reset:
        if (value == 0)
            break;
        send_message(peer, identifier, value);
        hwparam_reset(peer.ports.front());
        break;
    case PortParam::mode:
        send_message(peer, identifier, value);
        send_message(peer, identifier | long_form, value);
        break;
    case PortParam::rxbaud:
        send_message(peer, identifier | long_form, value);
        break;
    default:
        break;
    }
}

std::string tunnel_counters(const TunnelPeer& peer)
{
    std::string lines;
    if (peer.options.dlc)
        lines += formatted("        DLC V%03d resets: %d (%lt)\n", peer.dlcversion, peer.resets, peer.resettime);
    if (peer.options.crc)
        lines += formatted("        %d AXIP CRC Errors\n", peer.crcerrors);
    return lines;
}

} // namespace kelo
