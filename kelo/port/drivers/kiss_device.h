// What the drivers share whose TNCs exchange AX.25 frames in KISS stuffing: plain KISS, the token rings and SRPM.
#pragma once

#include "os/clock.h"
#include "port/drivers/kiss_framing.h"
#include "port/drivers/serial.h"

namespace kelo {

struct kiss_dev : SerialInstance {
    // `header_size` bytes stand between the frame end and an AX.25 frame.
    kiss_dev(const AttachRequest& request, const SerialProtocol& spoken, const KissChecksum* sent_with,
             size_t header_size = 1)
        : SerialInstance(request, spoken), checksum(sent_with), decoder(header_size + max_frame_size + check_bytes_size)
    {}

    const KissChecksum* checksum; // of the frames that the node sends; null for none
    KissDecoder decoder;
    std::uint32_t kissframes = 0; // received without a checksum
    std::uint32_t crcframes = 0;  // received with a good one
    std::uint32_t crcerrors = 0;
    UnixTime errtime = os_time(); // of the last checksum error or lost token

    std::uint8_t crcflag() const { return checksum ? checksum->flag : 0; }
};

// Sends the pieces, stuffed, as one frame. False when it is dropped.
bool kiss_put(kiss_dev& dev, std::initializer_list<ByteView> pieces);

// Sends an AX.25 frame behind `header`, with the driver's checksum, into which `seed` enters first.
bool kiss_put_data(kiss_dev& dev, int subport, ByteView header, std::uint8_t seed, ByteView frame);

// Whether the instance has that sub-port. If not, the frame for it is logged as ignored.
bool kiss_has_subport(const kiss_dev& dev, int subport);

// Checks and delivers a received AX.25 frame, which ends in `checksum` unless that is null. Waits for a buffer.
void kiss_rxframe(kiss_dev& dev, int subport, KissFrame frame, const KissChecksum* checksum, std::uint8_t seed);

// Stores a parameter, and returns the byte to tell the TNC, if any.
std::optional<std::uint8_t> kiss_store_param(kiss_dev& dev, int subport, PortParam id, std::int32_t value);

// The status line with the checksum counters; empty for a driver without checksums.
std::string kiss_checksum_status(const kiss_dev& dev);

} // namespace kelo
