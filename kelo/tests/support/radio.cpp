#include "tests/support/radio.h"

#include "ax25/dama.h"
#include "ax25/hdlc.h"
#include "ax25/hooks.h"
#include "ax25/indication.h"
#include "ax25/port_record.h"
#include "ax25/receive.h"
#include "ax25/requests.h"
#include "ax25/tnc_config.h"
#include "port/hooks.h"
#include "runtime/format.h"
#include "runtime/text.h"
#include "tests/support/test_clock.h"
#include "tests/support/texts.h"

#include <cstdlib>
#include <map>

namespace kelo::test {
namespace {

constexpr int radio_ports = 2;
constexpr size_t heard_size = 4;
constexpr std::string_view marks = "v-^+";

const std::map<std::string_view, uint8_t> controls = {
    {"I", 0x00},    {"RR", 0x01}, {"RNR", 0x05}, {"REJ", 0x09},  {"SREJ", 0x0D}, {"SABM", 0x2F},
    {"DISC", 0x43}, {"DM", 0x0F}, {"UA", 0x63},  {"FRMR", 0x87}, {"UI", 0x03},   {"SABME", 0x6F},
};

ax25_addr parse_address(std::string_view text)
{
    ax25_addr address = ax25_aton(text.substr(0, text.find_first_of("*!")));
    if (text.ends_with('*'))
        address.ssid_byte |= ssid_repeated;
    if (text.ends_with('!'))
        address.ssid_byte &= ~ssid_not_dama;
    return address;
}

ax25_path parse_path(std::string_view text)
{
    ax25_path path;
    path.source = parse_address(split_off(text, '>'));
    path.dest = parse_address(split_off(text, ','));
    while (!text.empty())
        path.add_digi(parse_address(split_off(text, ',')));
    return path;
}

Radio& radio_of(drv_instance* instance)
{
    return *static_cast<Radio*>(instance);
}

bool send(drv_instance* instance, int port, ByteView frame)
{
    Radio& radio = radio_of(instance);
    SentFrame copy{port, {frame.begin(), frame.end()}};
    if (radio.holds_frames)
        radio.held.push_back(frame.data());
    if (radio.on_send)
        radio.on_send(copy);
    else
        radio.sent.push_back(std::move(copy));
    return true;
}

PendingToken pending(drv_instance* instance, int, const uint8_t* frame)
{
    return std::ranges::count(radio_of(instance).held, frame) > 0 ? reinterpret_cast<PendingToken>(frame) : 0;
}

void spare(drv_instance* instance, PendingToken token)
{
    std::erase(radio_of(instance).held, reinterpret_cast<const uint8_t*>(token));
}

int32_t getparam(drv_instance* instance, int port, PortParam id)
{
    return id == PortParam::holds_frames ? radio_of(instance).holds_frames : hwparam_get(instance->ports[port], id);
}

void setparam(drv_instance* instance, int port, PortParam id, int32_t value)
{
    hwparam_set(instance->ports[port], id, value);
}

constexpr drv_ops radio_ops = {nullptr, nullptr, send, pending, spare, getparam, setparam};

void take_connect_request(buffer* sabm)
{
    if (const LockedLink link = l2_forus(*sabm) ? l2_linkalloc() : nullptr)
        l2_rx_sabm(*link, sabm);
    else
        freebuf(sabm);
}

} // namespace

Bytes make_frame(std::string_view frame, std::string_view path, uint8_t pid)
{
    const std::string_view head = split_off(frame, ':');
    const std::string_view name = head.substr(0, head.find_first_of("01234567v-^+"));
    const std::string_view numbers = head.substr(name.size(), head.size() - name.size() - 1);
    const size_t mark = marks.find(head.back());

    uint8_t control = controls.at(name) | (mark & row_poll) << 4;
    if (!numbers.empty())
        control |= (numbers[0] - '0') << 5;
    if (numbers.size() > 1)
        control |= (numbers[1] - '0') << 1;

    ax25_path addresses = parse_path(path);
    ax25_setcr(addresses, (mark & row_command) != 0);
    Bytes bytes(addresses.length());
    ax25_write_path(bytes, addresses);
    bytes.push_back(control);
    if (name == "I" || name == "UI")
        bytes.push_back(pid);
    bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytes;
}

buffer* received_buffer(ByteView frame, int port)
{
    buffer* buf = getbuf();
    std::ranges::copy(frame, buf->data.begin());
    buf->length = frame.size() + check_bytes_size;
    buf->port = port;
    return buf;
}

buffer* information(std::string_view text, uint8_t pid)
{
    buffer* buf = getbuf();
    buf->address_length = default_data_offset;
    buf->pid() = pid;
    buf->length = text.size();
    std::ranges::copy(text, buf->info_area().begin());
    return buf;
}

std::string read_all(l2link& link)
{
    constexpr std::string_view names[] = {"",         "BUSY",    "CONNECTED", "DISCONNECTED",  "RESET",
                                          "RESET to", "FAILURE", "REQUEST",   "FRMR received", "FRMR sent"};
    std::string text;
    while (const OwnedBuffer entry{l2_recv(link)}) {
        if (entry->is_indication())
            text += formatted("<%s>", names[entry->kind - first_indication_kind]);
        else
            text += text_of(entry->received_info());
    }
    return text;
}

std::string SentFrame::text() const
{
    const ax25_path addresses = ax25_read_path(bytes).value();
    const uint8_t control = bytes[addresses.length()];
    const bool numbered = (control & 3) != 3;
    const uint8_t type = (control & 1) == 0 ? 0 : control & (numbered ? 0x0F : 0xEF);
    const std::string_view name = std::ranges::find(controls, type, [](auto& row) { return row.second; })->first;

    std::string result(name);
    if (numbered)
        result += formatted("%d", control >> 5);
    if (name == "I")
        result += formatted("%d", control >> 1 & 7);
    result += marks[(addresses.dest.ssid_byte >> 7) * row_command + (control >> 4 & 1)];
    const size_t start = addresses.length() + (name == "I" || name == "UI" ? 2 : 1);
    if (start < bytes.size())
        result += ":" + std::string(bytes.begin() + start, bytes.end());
    return result;
}

std::string SentFrame::path() const
{
    const ax25_path addresses = ax25_read_path(bytes).value();
    std::string text = formatted("%a%s>%a", addresses.source, from_dama_master(addresses) ? "!" : "", addresses.dest);
    for (const ax25_addr& digi : addresses.digis())
        text += formatted(",%a%s", digi, digi.repeated() ? "*" : "");
    return text;
}

Radio::Radio(unsigned buffers, size_t links)
{
    buf_init(usual_reserve, buffers);
    l2_portinit();
    l2_init(links, heard_size);
    dama_init();
    l2_setlocalall("NODE");
    l2_hooks.connect_request = take_connect_request;
    l2_hooks.via = [](const buffer& frame) { return !l2_viaus(frame); };
    port_hooks.dama_queue = dama_queue;
    port_hooks.classify = [](buffer& frame) { l2_classify(frame); };
    port_hooks.damaslave_allowed = [] { return tnc_options.dama_slave != 0; };
    ports.resize(radio_ports);
    for (int port = 0; port < radio_ports; ++port)
        port_bind(port, radio_ops, this, port, "radio");
}

Radio::~Radio()
{
    for (int port = 0; port < radio_ports; ++port)
        port_unbind(port);
}

std::string Radio::take_sent()
{
    std::string text;
    for (const SentFrame& frame : std::exchange(sent, {}))
        text += (text.empty() ? "" : " ") + frame.text();
    return text;
}

void Radio::deliver(ByteView frame, int port)
{
    qwrite(port_rxqueue(), received_buffer(frame, port));
}

std::string Radio::run()
{
    return pass(0);
}

std::string Radio::hear(std::string_view frames, std::string_view path, uint8_t pid)
{
    while (!frames.empty()) {
        deliver(make_frame(split_off(frames, ' '), path, pid));
        l2_round();
    }
    return run();
}

std::string Radio::pass(uint32_t ms)
{
    constexpr uint32_t step = 20;
    l2_round();
    for (; ms > 0; ms -= std::min(ms, step)) {
        advance_clock(std::min(ms, step));
        l2_round();
    }
    return take_sent();
}

std::string Radio::expire(const timer_entry& timer)
{
    return timer.queued ? pass(timer.expiry - msclock()) : "(the timer is not running)";
}

l2link& Radio::connect(std::string_view path)
{
    hear("SABM+", path);
    const ax25_path calls = parse_path(path);
    const LockedLink link = l2_findlink(calls.source, calls.dest);
    if (!link)
        std::abort();
    read_all(*link);
    return *link;
}

std::string Radio::queue(l2link& link, std::string_view letters)
{
    for (const char& letter : letters)
        l2_send(link, information({&letter, 1}));
    return run();
}

bool Radio::pool_is_whole()
{
    pass(10'000);
    return buf_avail() == buf_total();
}

Shortage::Shortage(unsigned left)
{
    while (buf_avail() > left)
        qwrite(taken_, getbuf());
}

} // namespace kelo::test
