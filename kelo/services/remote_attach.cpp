#include "services/remote_attach.h"

#include "port/device.h"
#include "runtime/fcs.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "services/resolver.h"
#include "services/sockets.h"

namespace kelo {
namespace {

constexpr int32_t failure = -1;
constexpr size_t first_option_word = 7;
constexpr size_t max_options_length = 79;
constexpr size_t min_control_size = 4;
constexpr size_t max_control_size = 16;

// A driver queues what it receives without waking anybody.
constexpr uint32_t queue_poll_ms = 10;

struct Loan {
    Endpoint peer; // its port is also the local one of sub-port 0
    dev_entry* device;
    const drv_entry* driver;
    int count;
};

class FrameRelay {
public:
    explicit FrameRelay(const Loan& loan) : loan_(loan) {}

    // Opens a port for each sub-port and takes the device.
    bool start(std::string_view options)
    {
        for (int subport = 0; subport < loan_.count; ++subport)
            if (!ports_.emplace_back(loan_.peer.port + subport, loan_.peer.address))
                return false;
        return dev_claim(*loan_.device, *loan_.driver, loan_.count, options, &received_);
    }

    // Relays until the process is stopped, and gives the device back.
    void run()
    {
        for (proc_current()->stop = false; !proc_current()->stop && !proc_ending();) {
            bool busy = pass_to_peer();
            for (int subport = 0; subport < loan_.count; ++subport)
                busy |= take_datagram(subport);
            if (busy)
                task_switch();
            else
                proc_wait_ms(queue_poll_ms);
        }
        dev_release(*loan_.device);
        qclear(received_);
    }

private:
    struct Area {
        std::array<uint8_t, max_frame_size + fcs_size> bytes{};
        int subport = 0;
    };

    bool pass_to_peer()
    {
        const OwnedBuffer frame(qread(received_));
        if (!frame)
            return false;
        fcs_add(frame->data, frame->length - fcs_size);
        ports_.front().send(loan_.peer, ByteView(frame->data).first(frame->length));
        return true;
    }

    bool take_datagram(int subport)
    {
        const auto datagram = ports_[subport].poll(receiving_->bytes);
        if (!datagram)
            return false;
        const ByteView data = datagram->data;
        if (data.size() < min_control_size)
            netlog("Frame from %j too short", loan_.peer.address);
        else if (data.size() <= max_control_size)
            log_control(subport, ByteReader(data));
        else if (!fcs_ok(data))
            netlog("CRC-Error in UDP Frame fm %j. Length: %d Byte", loan_.peer.address, data.size() - fcs_size);
        else
            pass_to_driver(subport, data.first(data.size() - fcs_size));
        return true;
    }

    static void log_control(int subport, ByteReader fields)
    {
        const auto command = static_cast<int16_t>(fields.u16_be());
        const auto value = static_cast<int16_t>(fields.u16_be());
        netlog("Set Param %p: %d = %d", subport, command, value);
    }

    // A driver may keep a frame in place until it is sent, so two areas take turns.
    void pass_to_driver(int subport, ByteView frame)
    {
        const dev_entry& device = *loan_.device;
        while (device.ops->pending(device.instance, last_sent_->subport, last_sent_->bytes.data()) != 0) {
            if (proc_current()->stop)
                return;
            proc_wait_ms(queue_poll_ms);
        }
        device.ops->send(device.instance, subport, frame);
        receiving_->subport = subport;
        std::swap(receiving_, last_sent_);
    }

    Loan loan_;
    std::vector<UdpPort> ports_; // by sub-port
    bufqueue received_;
    std::array<Area, 2> areas_;
    Area* receiving_ = &areas_.front();
    Area* last_sent_ = &areas_.back();
};

const drv_entry* find_driver(const dev_entry& device, std::string_view name)
{
    const std::string key = drv_key(device, name);
    const drv_entry* driver = drv_find(key);
    if (!driver)
        user_printf("Driver '%s' not found.\n\n", key.substr(1));
    else if (driver->maxports == 0)
        user_printf("Driver '%s' not valid for rattach.\n\n", key.substr(1));
    else
        return driver;
    return nullptr;
}

// Nothing after telling the user what is wrong.
std::optional<Loan> parse_loan(Arguments argv)
{
    const auto host = resolve_host(argv[1]);
    if (!host) {
        user_printf("Invalid IP-Address '%s'\n", argv[1]);
        return std::nullopt;
    }
    if (!equals_nocase(argv[3], "to")) {
        user_printf("Keyword 'to' missing. Found '%s' instead\n", argv[3]);
        return std::nullopt;
    }
    dev_entry* device = dev_find_free(argv[4]);
    const drv_entry* driver = device ? find_driver(*device, argv[5]) : nullptr;
    if (!driver)
        return std::nullopt;
    const int count = leading_number(argv[6]);
    if (count < 1 || count > driver->maxports) {
        user_printf("Port count %d wrong\n", count);
        return std::nullopt;
    }
    return Loan{{*host, static_cast<uint16_t>(leading_number(argv[2]))}, device, driver, count};
}

} // namespace

int32_t rattach(Arguments argv)
{
    const auto options =
        argv.size() >= first_option_word ? argjoin(argv.subspan(first_option_word), max_options_length) : std::nullopt;
    if (!options) {
        user_printf("Usage: %s <destip> <port> to <dev> <driver> <#ports> [driver options]\n", argv[0]);
        return failure;
    }
    const auto loan = parse_loan(argv);
    if (!loan)
        return failure;
    FrameRelay relay(*loan);
    if (!relay.start(*options))
        return failure;
    relay.run();
    return 0;
}

} // namespace kelo
