#include "daemons/port_watch.h"

#include "ax25/port_record.h"
#include "command/module.h"
#include "daemons/period.h"
#include "os/clock.h"
#include "os/file.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "runtime/user.h"

#include <utility>

namespace kelo {
namespace {

constexpr std::uint32_t perfect_quality = 1000;

// What a port has carried in some time. The qualities are the share, per mille, that needed no repetition.
struct Traffic {
    std::uint32_t tx_bytes = 0;
    std::uint32_t rx_bytes = 0;
    std::uint32_t tx_quality = perfect_quality;
    std::uint32_t rx_quality = perfect_quality;
    std::uint16_t links = 0; // at the end of that time
};

std::uint32_t growth(std::uint32_t now, std::uint32_t before)
{
    return (now - before) & 0x7FFFFFFF;
}

std::uint32_t quality(std::uint64_t good, std::uint64_t repeated)
{
    return good == 0 ? perfect_quality : static_cast<std::uint32_t>(good * perfect_quality / (good + repeated));
}

class TrafficMeter {
public:
    TrafficMeter()
    {
        for (int port = 0; port < port_count; ++port)
            snapshots_[port] = *l2_port(port);
    }

    // The port's traffic since the last reading.
    Traffic read(int port)
    {
        const l2_portrec& now = *l2_port(port);
        const l2_portrec before = std::exchange(snapshots_[port], now);
        return {
            growth(now.tx_bytes, before.tx_bytes), growth(now.rx_bytes, before.rx_bytes),
            quality(growth(now.info_sent, before.info_sent), growth(now.info_resent, before.info_resent)),
            quality(growth(now.info_accepted, before.info_accepted), growth(now.info_discarded, before.info_discarded)),
            now.links};
    }

private:
    std::array<l2_portrec, port_count> snapshots_;
};

class StatisticsFile {
public:
    explicit StatisticsFile(std::string_view path) : path_(path) {}

    // Appends the ports whose counters have moved since their last record. False when the round has to be repeated.
    bool append_round(UnixTime now)
    {
        File(path_, FileMode::append).close();
        File file(path_, FileMode::update);
        // A record that a full disk has cut short is overwritten.
        bool intact = file.seek(file.size() / record_size * record_size);
        Totals totals;
        for (int port = 0; port < port_count; ++port) {
            totals[port] = {l2_port(port)->tx_bytes, l2_port(port)->rx_bytes};
            if (totals[port] != recorded_[port])
                intact = intact && file.write(encode(port, now));
        }
        if (!file.close() || !intact)
            return false;
        recorded_ = totals;
        return true;
    }

private:
    static constexpr std::size_t record_size = 32;
    static constexpr std::uint16_t port_mark = 0x8000;

    using Totals = std::array<std::pair<std::uint32_t, std::uint32_t>, port_count>;

    static std::array<std::uint8_t, record_size> encode(int port, UnixTime now)
    {
        const l2_portrec& counters = *l2_port(port);
        std::array<std::uint8_t, record_size> record{};
        ByteWriter writer(record);
        writer.u32_le(now);
        writer.u16_le(port | port_mark);
        writer.u16_le(counters.links);
        for (const std::uint32_t bytes : {counters.tx_bytes, counters.info_sent, counters.info_resent,
                                          counters.rx_bytes, counters.info_accepted, counters.info_discarded})
            writer.u32_le(bytes);
        return record;
    }

    std::string path_;
    Totals recorded_{};
};

constexpr std::uint32_t slot_seconds = 600;
constexpr std::size_t history_slots = 6;

// By port, the latest slot first.
std::array<std::array<Traffic, history_slots>, port_count> history;

void print_slot(int port, std::size_t age)
{
    const Traffic& slot = history[port][age];
    if ((slot.tx_bytes == 0 && slot.rx_bytes == 0) || !port_allowed(port))
        return;
    const std::uint64_t bit_rate = (std::uint64_t{slot.tx_bytes} + slot.rx_bytes) * 8 / slot_seconds;
    user_printf("%2d %-16.16s%d0-%d0%4d   %n %n%8ld%4d.%d%4d.%d\n", port, l2_port(port)->name, age, age + 1, slot.links,
                slot.tx_bytes, slot.rx_bytes, bit_rate, slot.tx_quality / 10, slot.tx_quality % 10,
                slot.rx_quality / 10, slot.rx_quality % 10);
}

void cmd_postat(std::string_view arguments)
{
    const int chosen = leading_number(arguments);
    const bool one_port = !arguments.empty() && is_digit(arguments.front()) && chosen < port_count;
    const std::size_t rows = one_port || arguments.starts_with('*') ? history_slots : 1;
    user_printf("pn Port             Min  Con   TxB  RxB    Bit/s   TxQ   RxQ\n\n");
    for (int port = 0; port < port_count; ++port)
        for (std::size_t age = 0; age < rows && (!one_port || port == chosen); ++age)
            print_slot(port, age);
}

constexpr cmd_row postat_commands[] = {{"postat", 3, cmd_postat, "print port statistics"}};
constexpr module_desc postat_module{.commands = postat_commands, .number = 4};

constexpr int ports_with_leds = 20;
constexpr std::int32_t connect_led = 0x01;
constexpr std::int32_t repeat_led = 0x02;
constexpr std::uint32_t good_quality = 980;

std::int32_t quality_leds(const Traffic& traffic)
{
    return (traffic.links != 0 && traffic.rx_quality > good_quality ? connect_led : 0) |
           (traffic.tx_quality < good_quality ? repeat_led : 0);
}

} // namespace

int32_t xcmd_statd(Arguments argv)
{
    constexpr std::uint32_t default_interval = 86400;
    constexpr std::uint32_t check_ms = 15000;
    constexpr std::size_t max_file_name_length = 19;

    pcb& self = *proc_current();
    self.stop = false;
    Period period{argv.size() > 1 ? leading_number(argv[1]) : default_interval};
    StatisticsFile file(argv.size() == 3 ? argv[2].substr(0, max_file_name_length) : "port.sta");
    netlog("KELO statd started, interval %lu s", period.interval);
    while (!self.stop && !proc_ending()) {
        const UnixTime now = os_time();
        if (period.elapsed(now) >= period.interval && file.append_round(now))
            period.advance(now);
        proc_wait_ms(check_ms);
    }
    netlog("KELO statd stopped");
    return 0;
}

int32_t xcmd_postatd(Arguments)
{
    pcb& self = *proc_current();
    self.stop = false;
    const PluggedModule module(postat_module);
    if (!module)
        return 0;

    netlog("KELO postatd started");
    history = {};
    TrafficMeter meter;
    while (!self.stop && !proc_ending()) {
        proc_wait_ms(slot_seconds * ms_per_second);
        for (int port = 0; port < port_count; ++port) {
            std::shift_right(history[port].begin(), history[port].end(), 1);
            history[port].front() = meter.read(port);
        }
    }
    netlog("KELO postatd stopped");
    return 0;
}

int32_t xcmd_ledd(Arguments)
{
    constexpr std::uint32_t steady_ms = 250;
    constexpr std::uint32_t flash_ms = 50;

    pcb& self = *proc_current();
    self.stop = false;
    TrafficMeter meter;
    while (!self.stop && !proc_ending()) {
        proc_wait_ms(steady_ms);
        std::array<Traffic, ports_with_leds> traffic;
        for (int port = 0; port < ports_with_leds; ++port) {
            traffic[port] = meter.read(port);
            port_led(port, quality_leds(traffic[port]));
        }
        proc_sleep(flash_ms);
        for (int port = 0; port < ports_with_leds; ++port)
            port_led(port, traffic[port].links != 0 ? connect_led : 0);
    }
    return 0;
}

} // namespace kelo
