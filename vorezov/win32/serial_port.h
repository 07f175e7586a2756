// A serial port of which only the control lines are used.
#pragma once

#include "core/platform.h"

#include <windows.h>

namespace vorezov {

class SerialPort final : public SerialLines {
public:
    SerialPort() = default;
    ~SerialPort() override { close(); }
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    bool open(const std::string& comPortName) override;
    void close() override;
    void set(ChannelMask channel, bool raised) override;
    ChannelMask squelch() override;

private:
    bool take_over_lines();

    HANDLE comHandle = INVALID_HANDLE_VALUE;
};

} // namespace vorezov
