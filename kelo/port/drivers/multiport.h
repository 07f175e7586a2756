// What the token rings and SRPM share. A frame starts with a port byte and a command byte, the TNCs report on their
// ports and may download files, and data waits in a queue for its turn on the line.
#pragma once

#include "port/drivers/download.h"
#include "port/drivers/kiss_device.h"

namespace kelo {

// The port byte of a frame that is for no single port.
constexpr std::uint8_t all_ports = 0xFF;

// The commands in a TNC's frames. Any other is a request to the download service.
enum class TncReport : std::uint8_t {
    data = 0,
    baud = 7,
    carrier = 8,
    reset = 12,
    sent = 14,
};

struct MultiportInstance : kiss_dev {
    static constexpr size_t header_size = 2;

    MultiportInstance(const AttachRequest& request, const SerialProtocol& spoken, const KissChecksum* sent_with)
        : kiss_dev(request, spoken, sent_with, header_size)
    {}
    ~MultiportInstance() { qclear(txqueue); }

    bufqueue txqueue;
    std::uint32_t overrun = 0; // frames pushed out of the full queue
    std::uint32_t nobuf = 0;   // frames refused for lack of a buffer
    int resetport = 0;
    UnixTime resettime = 0;
    DownloadService downloads;
};

// The sub-port that a port byte names.
int multiport_subport(std::uint8_t port_byte);

// Queues a frame, in place of the oldest one when the queue is full. False without a buffer.
bool kiss_txqueue(drv_instance* instance, int subport, ByteView frame);

// Sends the oldest queued frame, if there is one.
void kiss_txnext(MultiportInstance& dev);

// Sends a frame with a command and its one value byte.
void kiss_param(MultiportInstance& dev, std::uint8_t port_byte, std::uint8_t command, std::uint8_t value);

// Stores a parameter and tells the TNC what a KISS TNC would be told.
void multiport_setparam(drv_instance* instance, int subport, PortParam id, std::int32_t value);

// Acts on a frame from a TNC. Data and reports for a sub-port that the instance does not have are ignored.
void multiport_receive(MultiportInstance& dev, KissFrame frame);

// Prints the status, with the driver's `own_line` as its second line.
void multiport_print_status(const MultiportInstance& dev, const std::string& own_line);

} // namespace kelo
