// Serial lines in raw 8-bit mode. A call that answers false leaves the reason in `os_errno`.
#pragma once

#include "os/descriptor.h"

#include <memory>
#include <string_view>

struct termios;

namespace kelo {

// Whether a line can be set to this speed.
bool serial_speed_supported(std::int32_t baud);

// An open serial device whose reads and writes never block. It gets its former settings back when it is closed.
class SerialLine {
public:
    SerialLine();
    ~SerialLine();

    bool open(std::string_view path);

    // Eight data bits at a supported speed; no echo, editing, flow control or modem control.
    bool make_raw(std::int32_t baud);

    int fd() const { return descriptor_.fd(); }

private:
    Descriptor descriptor_;
    std::unique_ptr<termios> former_settings_;
};

} // namespace kelo
