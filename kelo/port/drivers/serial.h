// What all drivers on a serial line share: the line, the process that reads it, and output that is whole or nothing.
// Their options are the line's speed and the path of its device.
#pragma once

#include "os/serial.h"
#include "port/driver.h"
#include "port/drivers/process.h"
#include "runtime/timer.h"

namespace kelo {

struct SerialInstance;

// What a driver does with its line. Both functions run in the receive process and may wait.
struct SerialProtocol {
    const char* name;
    void (*start)(SerialInstance& serial) = [](SerialInstance&) {};
    void (*receive)(SerialInstance& serial, ByteView input);
};

struct SerialInstance : drv_instance {
    SerialInstance(const AttachRequest& request, const SerialProtocol& spoken) : drv_instance(request), protocol(spoken)
    {}

    const SerialProtocol& protocol;
    std::int32_t baud = 0;
    SerialLine line;
    DriverProcess rxproc;
    std::vector<std::uint8_t> unsent; // accepted, but not yet taken by the line
    timer_entry retry_timer;
};

// Opens the line and starts the receive process. False, after printing the reason, when the line cannot be used.
bool serial_open(SerialInstance& serial, std::string_view options);

// Ends the receive process and all output. The line is closed with the instance.
void serial_close(SerialInstance& serial);

// The attach and detach of a driver whose record is an `Instance`, made from the request and the further arguments.
template <class Instance, class... Arguments>
Instance* serial_attach(const AttachRequest& request, const Arguments&... arguments)
{
    auto* instance = drv_new<Instance>(request, arguments...);
    if (!instance || serial_open(*instance, request.options))
        return instance;
    mem_delete(instance);
    return nullptr;
}

template <class Instance>
void serial_detach(drv_instance* instance)
{
    auto* serial = static_cast<Instance*>(instance);
    serial_close(*serial);
    mem_delete(serial);
}

// Whether the line is so far behind that further output is dropped.
bool serial_congested(const SerialInstance& serial);

// Writes as much unsent output as the line takes now and sees to the rest later. False when the line has failed.
bool serial_flush(SerialInstance& serial);

// Sends what `compose` appends to the vector it is given. False when that is dropped. It never waits.
template <class Compose>
bool serial_send(SerialInstance& serial, Compose compose)
{
    if (serial_congested(serial))
        return false;
    compose(serial.unsent);
    return serial_flush(serial);
}

// Sends bytes as they are.
bool serial_write(SerialInstance& serial, ByteView bytes);

// The first line of every serial driver's status.
std::string serial_status(const SerialInstance& serial);

} // namespace kelo
