#include "daemons/port_counters.h"

#include "ax25/port_record.h"
#include "os/clock.h"
#include "os/file.h"
#include "runtime/muldiv.h"
#include "runtime/state_file.h"
#include "runtime/user.h"

namespace kelo {
namespace {

constexpr std::string_view file_name = "statstat.cfg";
constexpr std::size_t record_size = 44;
constexpr std::size_t name_field_size = 18;

// In the order of the file and of the listing.
constexpr std::array counters{&l2_portrec::tx_bytes, &l2_portrec::info_sent,     &l2_portrec::info_resent,
                              &l2_portrec::rx_bytes, &l2_portrec::info_accepted, &l2_portrec::info_discarded};

bool in_service(int port)
{
    return port_rxbaud(port) > 0;
}

std::uint32_t total_of(const l2_portrec& record)
{
    return record.rx_bytes + record.tx_bytes;
}

} // namespace

void port_counters_load()
{
    File file(file_name, FileMode::read);
    std::array<std::uint8_t, record_size> bytes{};
    while (file.read(bytes) == record_size) {
        ByteReader reader(bytes);
        l2_portrec* record = l2_port(reader.u16_le());
        if (!record)
            continue;
        record->name = reader.text(name_field_size).substr(0, max_port_name);
        for (const auto counter : counters)
            record->*counter = reader.u32_le();
        record->previous_total = total_of(*record);
    }
}

void port_counters_save()
{
    std::array<std::uint8_t, port_count * record_size> bytes{};
    ByteWriter writer(bytes);
    for (int port = 0; port < port_count; ++port) {
        if (!in_service(port))
            continue;
        const l2_portrec& record = *l2_port(port);
        writer.u16_le(port);
        writer.text(record.name, name_field_size);
        for (const auto counter : counters)
            writer.u32_le(record.*counter);
    }
    state_save(file_name, writer.written());
}

void port_rates_update(std::uint32_t elapsed_ms)
{
    constexpr std::uint32_t bit_ms_per_byte_second = 8 * ms_per_second;
    for (int port = 0; port < port_count; ++port) {
        l2_portrec& record = *l2_port(port);
        record.bit_rate = muldiv(total_of(record) - record.previous_total, bit_ms_per_byte_second, elapsed_ms);
        record.previous_total = total_of(record);
    }
}

std::uint32_t stat_traffic()
{
    std::uint32_t sum = 0;
    for (int port = 0; port < port_count; ++port)
        sum += total_of(*l2_port(port));
    return sum;
}

void port_counters_print()
{
    user_printf("  |-----------------TX----------------|-----------------RX----------------|\r");
    user_printf("Po%12s%12s%12s%12s%12s%12s\r", "total", "sent OK", "repeated", "total", "recv OK", "discarded");
    for (int port = 0; port < port_count; ++port) {
        if (!in_service(port))
            continue;
        std::string line = formatted("%2d", port);
        for (const auto counter : counters)
            line += formatted("%12lu", l2_port(port)->*counter);
        user_printf("%s\r", line);
    }
    user_printf("\r");
}

} // namespace kelo
