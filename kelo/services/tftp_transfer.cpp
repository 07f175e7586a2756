#include "services/tftp_transfer.h"

#include "os/clock.h"
#include "runtime/log.h"
#include "runtime/user.h"
#include "services/sockets.h"

namespace kelo {
namespace {

constexpr size_t block_size = 512;
constexpr size_t head_size = 4;
constexpr int retry_limit = 5;
constexpr int read_request_attempts = retry_limit + 2;
constexpr int write_attempts = retry_limit + 1;
constexpr int32_t max_rexmt = INT32_MAX / ms_per_second;

enum class Opcode : uint16_t { read_request = 1, write_request, data, ack, error };

struct Error {
    uint16_t code;
    std::string_view text;
};

constexpr Error undefined_error{0, "Undefined error code"};
constexpr Error disk_full{3, "Disk full or allocation exceeded"};

using PacketArea = std::array<uint8_t, head_size + block_size>;

enum class Wait { answered, repeated, timed_out, failed };

// The packets of one transfer.
class Exchange {
public:
    explicit Exchange(const TftpSettings& settings)
        : settings_(settings), port_(UdpPort::random(settings.server.address))
    {}

    // Sends a request until the server answers it with `expected` for `block`.
    bool open(Opcode request, std::string_view name, Opcode expected, uint16_t block, int attempts)
    {
        PacketArea area;
        ByteWriter packet(area);
        packet.u16_be(static_cast<uint16_t>(request));
        for (const std::string_view text : {name, settings_.mode}) {
            packet.text(text);
            packet.u8(0);
        }
        if (!port_ || !packet.ok())
            return false;
        return repeat(attempts, Wait::timed_out, expected, block, [&] {
            port_.send(settings_.server, packet.written());
            if (settings_.trace)
                netlog("RQ %d %s %s (%d) byte sent", request, name, settings_.mode, packet.size());
        });
    }

    // Sends a block until it is acknowledged.
    bool send_block(uint16_t block, ByteView data)
    {
        return repeat(write_attempts, Wait::timed_out, Opcode::ack, block, [&] {
            send(Opcode::data, block, data);
            if (settings_.trace)
                netlog("DATA %d %d Bytes sent", block, data.size());
        });
    }

    // Acknowledges `block`, again if the server repeats it, and waits for the next one.
    bool fetch_block_after(uint16_t block)
    {
        return repeat(write_attempts, Wait::repeated, Opcode::data, block + 1, [&] { acknowledge(block); });
    }

    void acknowledge(uint16_t block) const
    {
        send(Opcode::ack, block, {});
        if (settings_.trace)
            netlog("ACK %d sent", block);
    }

    void send_error(const Error& error) const
    {
        send(Opcode::error, error.code, bytes_of(std::string(error.text) + '\0'));
    }

    // The data of the block that came last.
    ByteView data() const { return data_; }

private:
    template <class Send>
    bool repeat(int attempts, Wait reason, Opcode expected, uint16_t block, Send transmit)
    {
        Wait outcome = reason;
        for (int attempt = 0; attempt < attempts && outcome == reason; ++attempt) {
            transmit();
            outcome = await(expected, block);
        }
        return outcome == Wait::answered;
    }

    void send(Opcode opcode, uint16_t number, ByteView rest) const
    {
        PacketArea area;
        ByteWriter packet(area);
        packet.u16_be(static_cast<uint16_t>(opcode));
        packet.u16_be(number);
        packet.bytes(rest);
        port_.send(*peer_, packet.written());
    }

    Wait await(Opcode expected, uint16_t block)
    {
        const uint32_t deadline = msclock() + std::min(settings_.rexmt, max_rexmt) * ms_per_second;
        while (const auto datagram = port_.receive_by(received_, deadline)) {
            if (datagram->sender.address != settings_.server.address || (peer_ && datagram->sender != *peer_))
                continue;
            if (const auto outcome = judge(*datagram, expected, block))
                return *outcome;
        }
        return Wait::timed_out;
    }

    // Nothing for a packet that is to be ignored.
    std::optional<Wait> judge(const UdpDatagram& datagram, Opcode expected, uint16_t block)
    {
        ByteReader packet(datagram.data);
        const auto opcode = static_cast<Opcode>(packet.u16_be());
        const uint16_t number = packet.u16_be();
        if (settings_.trace && expected == Opcode::ack)
            netlog("Recv Port %d (%d) byte. op %d block %d", datagram.sender.port, datagram.data.size(), opcode,
                   number);
        else if (settings_.trace)
            netlog("Recv (%d) byte. op %d block %d", datagram.data.size(), opcode, number);

        if (packet.ok() && opcode == Opcode::error) {
            user_printf("%j: Error %d:%s\n", settings_.server.address, number, packet.text(packet.remaining()));
            return Wait::failed;
        }
        if (!packet.ok() || opcode != expected || (opcode == Opcode::ack && !packet.empty()))
            return std::nullopt;
        if (peer_ && opcode == Opcode::data && number == uint16_t(block - 1))
            return Wait::repeated;
        if (number != block)
            return std::nullopt;
        peer_ = datagram.sender;
        data_ = packet.rest();
        return Wait::answered;
    }

    const TftpSettings& settings_;
    UdpPort port_;
    std::optional<Endpoint> peer_; // the server's end of this transfer, known from its first answer
    PacketArea received_;
    ByteView data_;
};

// A block is acknowledged only when it is stored. Returns the size of the file.
std::optional<uint32_t> receive_blocks(Exchange& exchange, File& file)
{
    uint32_t total = 0;
    for (uint16_t block = 1;; ++block) {
        const bool last = exchange.data().size() < block_size;
        if (!file.write(exchange.data()) || (last && !file.close())) {
            exchange.send_error(disk_full);
            return std::nullopt;
        }
        total += exchange.data().size();
        if (last) {
            exchange.acknowledge(block);
            return total;
        }
        if (!exchange.fetch_block_after(block))
            return std::nullopt;
    }
}

std::optional<uint32_t> send_blocks(Exchange& exchange, File& file)
{
    std::array<uint8_t, block_size> data;
    uint32_t total = 0;
    for (uint16_t block = 1;; ++block) {
        const size_t size = file.read(data);
        const bool last = size < block_size;
        if (last && !file.close()) {
            exchange.send_error(undefined_error);
            return std::nullopt;
        }
        if (!exchange.send_block(block, ByteView(data).first(size)))
            return std::nullopt;
        total += size;
        if (last)
            return total;
    }
}

void report(std::optional<uint32_t> total, uint32_t began)
{
    const uint32_t elapsed = msclock() - began;
    if (total)
        user_printf("Transfer OK: %ld Bytes in %li, %ld Byte/s\n", *total, elapsed,
                    elapsed != 0 ? uint64_t{*total} * ms_per_second / elapsed : 0);
    else
        user_printf("Transfer failed\n");
}

} // namespace

void tftp_get(const TftpSettings& settings, std::string_view remote_name, std::string_view local_name)
{
    const uint32_t began = msclock();
    Exchange exchange(settings);
    if (!exchange.open(Opcode::read_request, remote_name, Opcode::data, 1, read_request_attempts))
        return report(std::nullopt, began);
    File file(local_name, FileMode::write);
    if (!file) {
        user_printf("Error opening File %s\n", local_name);
        return exchange.send_error(disk_full);
    }
    report(receive_blocks(exchange, file), began);
}

void tftp_put(const TftpSettings& settings, File& file, std::string_view remote_name)
{
    const uint32_t began = msclock();
    Exchange exchange(settings);
    const bool accepted = exchange.open(Opcode::write_request, remote_name, Opcode::ack, 0, write_attempts);
    report(accepted ? send_blocks(exchange, file) : std::nullopt, began);
}

} // namespace kelo
