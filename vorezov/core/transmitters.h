// The two transmitters and the receivers' squelch lines, on one serial port. Without a port nothing is ever keyed.
#pragma once

#include "core/platform.h"

namespace vorezov {

class Transmitters {
public:
    explicit Transmitters(SerialLines& lines) : lines_(lines) {}

    // Leaves the present port and takes COM`number`. False, and no port, when that fails.
    bool OpenComPort(int number);
    // Drops both lines and closes the port.
    void close();

    // Keys exactly the transmitters of `mask`.
    void key(ChannelMask mask);
    void unkey() { key(no_channel); }

    // The receivers that hear a station.
    ChannelMask squelch() { return connected_ ? lines_.squelch() : no_channel; }

    bool connected() const { return connected_; }
    ChannelMask keyed() const { return keyed_; }
    bool txKeyed() const { return keyed_ != no_channel; }
    int key_ups() const { return txCount; }

private:
    SerialLines& lines_;
    bool connected_ = false;
    ChannelMask keyed_ = no_channel;
    int txCount = 0;
};

} // namespace vorezov
