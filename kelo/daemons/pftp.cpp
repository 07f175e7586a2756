#include "daemons/pftp.h"

#include "ax25/indication.h"
#include "mailbox/bin_transfer.h"
#include "os/clock.h"
#include "os/directory.h"
#include "os/random.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "session/handle_pool.h"
#include "session/outgoing.h"
#include "session/user_table.h"

namespace kelo {
namespace {

constexpr unsigned frame_reserve = 120;
constexpr std::size_t shown_columns = 65;
constexpr std::size_t max_command_length = 255;

constexpr std::string_view help_text = "\nAvailable commands\n"
                                       " b)bye  quits pftp\n"
                                       " l)en   <paclen> sets paclen for transfers\n"
                                       " p)ut   <file> transfers file to remote host\n"
                                       " q)uote <cmd> sends command <cmd> to remote host\n"
                                       " t)est  <#byte> sends random bytes to remote host\n";

// Fills the start of a frame and returns the count; 0 when it has no more.
using DataSource = std::function<std::size_t(ByteSpan area)>;

bool user_has_gone()
{
    return l7_status(l7_current()).state == l7_state_disconnected;
}

std::size_t fill_randomly(ByteSpan area)
{
    std::uint32_t state = os_random();
    for (std::uint8_t& byte : area) {
        state = state * 1664525 + 1013904223;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return area.size();
}

class Client {
public:
    explicit Client(l7_handle* handle) : handle_(handle) {}

    // Returns when the connection has ended or been closed.
    void run()
    {
        while (handle_) {
            if (const OwnedBuffer received = receive())
                show(*received);
            else if (user_inputready())
                take_command();
            else if (l7_rxwaiting(handle_) == 0)
                proc_await();
        }
    }

private:
    void close()
    {
        l7_close(handle_);
        handle_ = nullptr;
    }

    // A reset ends the session too, since data may have been lost.
    OwnedBuffer receive()
    {
        OwnedBuffer received(l7_recv(handle_));
        if (!received)
            return received;
        const Indication code = indication_of(*received);
        if (l7_is_end(*received))
            handle_ = nullptr;
        else if (code == Indication::reset_by_remote || code == Indication::reset_by_us)
            close();
        return received;
    }

    void show(const buffer& received)
    {
        if (!received.is_indication()) {
            for (const char c : text_of(received.received_info()))
                show(c);
        } else if (indication_of(received) == Indication::connected) {
            connected_ = true;
            user_printf("*** connected to %a\r", l7_peer(handle_));
        }
    }

    void show(char c)
    {
        if (c == '\r' || c == '\n') {
            column_ = 0;
            return;
        }
        if (column_ == 0)
            user_printf("\n%a|", l7_nodecall());
        if (column_ < shown_columns) {
            user_putraw(c);
            ++column_;
        }
    }

    void take_command()
    {
        const auto line = user_getline(max_command_length);
        if (!line || !connected_)
            return close();

        std::string_view arguments = *line;
        const std::string_view word = nexttok(arguments);
        switch (word.empty() ? '\0' : to_lower(word.front())) {
        case 'b':
            return close();
        case 'l':
            return set_packet_length(leading_number(arguments));
        case 'p':
            return put(nexttok(arguments));
        case 'q':
            return pftp_send_line(skipwhite(arguments));
        case 't':
            return transfer(std::max(leading_number(arguments), 0), fill_randomly);
        default:
            user_print(help_text);
        }
    }

    void set_packet_length(std::int32_t length)
    {
        if (length >= 1 && length <= static_cast<std::int32_t>(max_info_length))
            packet_length_ = length;
        user_printf("New packet length: %d\n", packet_length_);
    }

    void pftp_send_line(std::string_view text)
    {
        if (text.empty())
            return;
        if (!l7_cansend(handle_))
            user_printf("Destination host is busy\n");
        l7_send_text(handle_, formatted("%.255s\r", text), frame_reserve);
    }

    void put(std::string_view path)
    {
        const auto status = file_status(path);
        File file(path, FileMode::read);
        if (!status) {
            user_printf("File %s not found\n", path);
            return;
        }
        if (!file) {
            user_printf("Unable to open '%s'\n", path);
            return;
        }
        user_printf("Sending %s %ld Bytes.\nChecksum = ", path, status->size);
        const BinSummary summary = bin_summarise(file, path);
        user_printf("%u\n", summary.crc);
        pftp_send_line(formatted("#BIN#%ld#|%u#$%LX?#%s", summary.length, summary.crc, summary.dos_time, path));
        if (await_ready())
            transfer(summary.length, [&file](ByteSpan area) { return file.read(area); });
    }

    // Whether the peer asks for the data. Input from the user abandons the wait.
    bool await_ready()
    {
        while (handle_) {
            const OwnedBuffer received = receive();
            if (received && !received->is_indication()) {
                if (is_bin_ready(text_of(received->received_info())))
                    return true;
                break;
            }
            if (!received && user_inputready())
                return false;
            if (!received && l7_rxwaiting(handle_) == 0)
                proc_await();
        }
        user_printf("\nTransfer aborted.\n");
        return false;
    }

    void transfer(std::uint32_t length, const DataSource& source)
    {
        const std::uint32_t start = msclock();
        std::array<std::uint8_t, max_info_length> packet;
        for (std::uint32_t sent = 0; sent < length; proc_tick()) {
            if (!await_room())
                return;
            const std::size_t count = source(ByteSpan(packet).first(std::min(length - sent, packet_length_)));
            const TextSent result =
                count == 0 ? TextSent::refused : l7_send_text(handle_, text_of(packet).substr(0, count), frame_reserve);
            if (result != TextSent::yes)
                return user_print(result == TextSent::no_buffer ? "Out of buffers\n" : "Send error\n");
            sent += count;
        }
        pftp_rate(length, msclock() - start);
    }

    // Waits until the connection takes another frame. False when the transfer cannot go on.
    bool await_room()
    {
        while (!user_has_gone()) {
            const OwnedBuffer received = receive();
            if (!handle_) {
                report_break(indication_of(*received));
                return false;
            }
            if (received)
                show(*received);
            else if (l7_cansend(handle_))
                return true;
            else
                proc_await();
        }
        return false;
    }

    static void report_break(Indication code)
    {
        if (code == Indication::reset_by_remote || code == Indication::reset_by_us)
            user_printf("Link Reset received\n");
        else if (code == Indication::disconnected || code == Indication::busy)
            user_printf("Disconnected\n");
        else
            user_printf("Link Failure\n");
    }

    l7_handle* handle_; // null once the session is over
    bool connected_ = false;
    std::uint32_t packet_length_ = 236;
    std::size_t column_ = 0;
};

} // namespace

void pftp_rate(std::uint32_t bytes, std::uint32_t milliseconds)
{
    user_printf("%ld Bytes in %ld.%03ld s ", bytes, milliseconds / ms_per_second, milliseconds % ms_per_second);
    if (milliseconds == 0)
        user_printf("(? Bits/s)\n");
    else
        user_printf("(%ld Bit/s)\n", std::min<std::uint64_t>(std::uint64_t{bytes} * 8000 / milliseconds, INT32_MAX));
}

int32_t xcmd_pftp(Arguments argv)
{
    user_printf("KELO Packet File Transfer\n");
    const ScopedActivity activity("pftp");
    if (argv.size() < 2) {
        user_printf("\nUsage: pftp <call> { <viacall> }\n");
        return 0;
    }
    l7_handle* own = l7_current();
    l7_handle* handle = l7_open(nullptr, proc_current(), l7_peer(own), l7_mycall(own), argv.subspan(1));
    if (!handle) {
        user_printf("Out of channels\n");
        return 0;
    }
    user_printf("pftp session setup...\n");
    Client(handle).run();
    user_printf("pftp session ended\n");
    return 0;
}

} // namespace kelo
