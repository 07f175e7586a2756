#include "port/attach.h"

#include "os/clock.h"
#include "port/hooks.h"
#include "port/port.h"
#include "runtime/process.h"
#include "runtime/text.h"

namespace kelo {
namespace {

constexpr std::uint32_t device_wait_ms = 1000;

void dev_list()
{
    user_printf("%-10.10s %s %2s %s\n", "DEVICE", "T", "ID", "STATE");
    for (const dev_entry& device : drvtab().devices)
        user_printf("%-10.10s %c %2d %s\n", device.name, device.type, device.number, device.instance ? "used" : "-");
}

void drv_list(const dev_entry& device)
{
    user_printf("Available drivers for %s:\n\n", device.name);
    user_printf("%-10.10s %s\n", "DRIVER", "#Ports");
    for (const drv_entry& driver : drvtab().drivers)
        if (driver.key[0] == device.type)
            user_printf("%-10.10s %6d\n", driver.name(), driver.maxports);
}

// A program that was started just before may be about to add the device to the table.
dev_entry* await_device(std::string_view name)
{
    const std::uint32_t deadline = msclock() + device_wait_ms;
    while (!dev_find(name) && !clock_reached(msclock(), deadline))
        proc_wait_ms(deadline - msclock());
    return dev_find(name);
}

// Reads a decimal number, 0 when there is none, and moves the cursor behind it.
int take_number(std::string_view& cursor)
{
    const int number = leading_number(cursor);
    const std::string_view rest = skipwhite(cursor);
    const size_t sign = rest.starts_with('-') || rest.starts_with('+') ? 1 : 0;
    const size_t end = std::min(rest.find_first_not_of("0123456789", sign), rest.size());
    if (end > sign)
        cursor = rest.substr(end);
    return number;
}

// Whether the driver can have the ports that `request` asks for. If not, the user is told why.
bool ports_available(const dev_entry& device, const drv_entry& driver, const AttachRequest& request)
{
    if (request.first < 0 || request.first >= port_count) {
        user_printf("Port number %d wrong\n", request.first);
        return false;
    }
    if (request.count > driver.maxports) {
        user_printf("Driver %s supports only %d Ports.\n\n", driver.name(), driver.maxports);
        drv_list(device);
        return false;
    }
    if (request.count <= 0 || request.first + request.count > port_count) {
        user_printf("%s: Port count %d wrong\n", driver.key, request.count);
        return false;
    }
    for (int port = request.first; port < request.first + request.count; ++port) {
        if (!port_is_free(port)) {
            user_printf("Port %d is already assigned\n", port);
            return false;
        }
    }
    return true;
}

// Binds the ports of a newly attached device and returns the words that say so.
std::string bind_ports(const dev_entry& device, const drv_entry& driver, const AttachRequest& request)
{
    std::string report = request.count > 0 ? formatted("to %s logical ports ", device.name) : "";
    for (int subport = 0; subport < request.count; ++subport) {
        const int port = request.first + subport;
        port_bind(port, *driver.ops, device.instance, subport,
                  formatted("%2d %s %s", subport, device.name, driver.name()));
        report += formatted("%d ", port);
    }
    return report;
}

// `arguments` is what follows the device's name.
bool attach_driver(dev_entry& device, std::string_view arguments)
{
    const std::string key = drv_key(device, nexttok(arguments));
    const drv_entry* driver = drv_find(key);
    if (!driver) {
        user_printf("Driver '%s' not found.\n\n", key.substr(1));
        drv_list(device);
        return false;
    }

    AttachRequest request;
    if (driver->maxports != 0) {
        request.first = take_number(arguments);
        arguments.remove_prefix(arguments.empty() ? 0 : 1);
        request.count = take_number(arguments);
        if (!ports_available(device, *driver, request))
            return false;
    }
    request.options = trim(arguments);
    request.rxqueue = &port_rxqueue();
    if (!dev_attach(device, *driver, request))
        return false;

    user_printf("%s driver attached %sOK\n", driver->name(), bind_ports(device, *driver, request));
    return true;
}

} // namespace

void cmd_attach(std::string_view arguments)
{
    const std::string_view name = nexttok(arguments);
    if (name.empty()) {
        attach_list();
        return;
    }
    dev_entry* device = await_device(name);
    if (!device) {
        user_printf("Device '%s' not found.\n\n", name);
        dev_list();
        return;
    }

    const DriverTableLock lock;
    if (device->instance) {
        user_printf("Device '%s' is already used.\n\n", name);
        dev_list();
    } else if (attach_driver(*device, arguments)) {
        port_hooks.reload_config();
    } else {
        dev_detach(*device);
    }
}

void cmd_detach(std::string_view arguments)
{
    const std::string_view name = nexttok(arguments);
    dev_entry* device = dev_find(name);
    if (!device || !device->instance) {
        user_printf("Device '%s' not found or is not used.\n\n", name);
        dev_list();
        return;
    }
    const DriverTableLock lock;
    dev_detach(*device);
}

// Any user may ask for this list, so it takes no lock; a device may be detached while a line is being printed.
void attach_list(bool details)
{
    for (const dev_entry& device : drvtab().devices) {
        if (device.instance)
            user_printf("%-8.8s: ", device.name);
        if (device.instance)
            device.ops->getparam(device.instance, 0, PortParam::status);
        if (device.instance && details)
            device.ops->getparam(device.instance, 0, PortParam::details);
    }
}

void dev_detach(dev_entry& device)
{
    if (!device.instance || device.busy) {
        user_printf("NOT detached\n");
        return;
    }

    drv_instance* instance = std::exchange(device.instance, nullptr);
    std::string freed;
    for (int port = 0; port < port_count; ++port) {
        if (port_instance(port) == instance) {
            port_unbind(port);
            freed += formatted("%d ", port);
        }
    }
    user_printf("Logical port %sdetached\n", freed);
    device.ops->detach(instance);
}

void dev_detachall()
{
    for (dev_entry& device : drvtab().devices)
        dev_detach(device);
}

} // namespace kelo
