#include "port/drivers/kernel_ax25.h"

#include "os/error.h"
#include "os/socket.h"
#include "port/drivers/kiss_framing.h"
#include "port/drivers/process.h"
#include "runtime/descriptor_io.h"
#include "runtime/log.h"

namespace kelo {
namespace {

constexpr size_t shortest_packet = 14;
constexpr unsigned receive_reserve = 40;
constexpr size_t rxproc_stack = 500;

// Keeps a failing socket from flooding the log.
constexpr std::uint32_t fault_pause_ms = 1000;

struct KernelInstance;

// Each of the two drivers has one socket and one process for all its devices, for as long as it has any.
struct KernelDriver {
    const char* process_name;
    size_t header_size; // 1 for the KISS command byte
    Descriptor socket{};
    DriverProcess rxproc{};
    std::array<KernelInstance*, kernel_device_count> instances{};
};

struct KernelInstance : drv_instance {
    KernelInstance(const AttachRequest& request, KernelDriver* owner)
        : drv_instance(request), driver(*owner), interface(request.options.substr(0, max_interface_name))
    {}

    KernelDriver& driver;
    std::string interface;
};

KernelDriver with_kiss_byte{"AXKernDev", 1};
KernelDriver bare_frames{"AXKernDev2", 0};

KernelInstance* instance_on(const KernelDriver& driver, std::string_view interface)
{
    for (KernelInstance* instance : driver.instances)
        if (instance && instance->interface == interface)
            return instance;
    return nullptr;
}

bool is_frame(const KernelDriver& driver, ByteView packet)
{
    return packet.size() >= shortest_packet && packet.size() <= driver.header_size + max_frame_size &&
           (driver.header_size == 0 || (packet.front() & kiss_command_mask) == kiss_data);
}

// False, with the reason logged, when the socket gave something else than a frame.
bool receive_packet(KernelDriver& driver)
{
    std::array<std::uint8_t, buffer_data_size> area;
    std::string interface;
    const IoResult result = ax25_socket_receive(driver.socket, area, interface);
    if (result.status == IoStatus::again)
        return true;
    if (result.status == IoStatus::failed) {
        netlog("read (%d): %s\n", -1, os_error_text());
        return false;
    }
    const ByteView packet = ByteView(area).first(result.count);
    if (!is_frame(driver, packet)) {
        netlog("wrong framelength (%d)", packet.size());
        return false;
    }

    // A device may be detached during the wait for a buffer, so it is looked up afterwards.
    OwnedBuffer buf(driver.rxproc.await_buffer(receive_reserve));
    if (KernelInstance* instance = instance_on(driver, interface); instance && buf)
        drv_deliver(*instance, 0, packet.subspan(driver.header_size), buf.release());
    return true;
}

void kernel_rxproc(KernelDriver& driver)
{
    while (!driver.rxproc.stopping())
        if (os_waitread(driver.socket.fd()) && !receive_packet(driver))
            driver.rxproc.pause(fault_pause_ms);
}

bool start_driver(KernelDriver& driver, std::string_view options)
{
    driver.socket = ax25_socket_open();
    if (!driver.socket) {
        user_printf("open: %s: %s\n", options, os_error_text());
        user_printf("Device could not be initialized\n");
        return false;
    }
    driver.rxproc.start<kernel_rxproc>(driver.process_name, rxproc_stack, driver);
    return true;
}

template <KernelDriver& driver>
drv_instance* axk_attach(const AttachRequest& request)
{
    auto* instance = drv_new<KernelInstance>(request, &driver);
    if (!instance || (!driver.socket && !start_driver(driver, request.options))) {
        mem_delete(instance);
        return nullptr;
    }
    driver.instances[request.devnum] = instance;
    user_printf("AX25 kernel driver (%s)\n", instance->interface);
    return instance;
}

void axk_detach(drv_instance* instance)
{
    auto* leaving = static_cast<KernelInstance*>(instance);
    KernelDriver& driver = leaving->driver;
    driver.instances[leaving->devnum] = nullptr;
    mem_delete(leaving);
    if (std::ranges::any_of(driver.instances, std::identity()))
        return;
    driver.rxproc.stop();
    driver.socket.close();
}

bool send_packet(const KernelInstance& instance, ByteView packet)
{
    if (ax25_socket_send(instance.driver.socket, packet, instance.interface))
        return true;
    netlog("sendto: %s", os_error_text());
    return false;
}

bool axk_send(drv_instance* instance, int, ByteView frame)
{
    const auto& sender = static_cast<KernelInstance&>(*instance);
    std::array<std::uint8_t, buffer_data_size> area;
    ByteWriter packet(area);
    packet.fill(sender.driver.header_size, kiss_data);
    packet.bytes(frame);
    return packet.ok() && send_packet(sender, packet.written());
}

std::int32_t axk_getparam(drv_instance* instance, int subport, PortParam id)
{
    if (id != PortParam::status)
        return hwparam_get(instance->ports[subport], id);
    user_printf("AX.25 Driver for %s\n\n", static_cast<KernelInstance&>(*instance).interface);
    return 0;
}

void axk_setparam(drv_instance* instance, int subport, PortParam id, std::int32_t value)
{
    drv_store_param(instance, subport, id, value);
    if (const auto byte = kiss_parameter_value(id, value); byte && id <= PortParam::duplex)
        send_packet(static_cast<KernelInstance&>(*instance), std::array{static_cast<std::uint8_t>(id), *byte});
}

} // namespace

const drv_ops axk_ops{
    .attach = axk_attach<with_kiss_byte>,
    .detach = axk_detach,
    .send = axk_send,
    .getparam = axk_getparam,
    .setparam = axk_setparam,
};

const drv_ops naxk_ops{
    .attach = axk_attach<bare_frames>,
    .detach = axk_detach,
    .send = axk_send,
    .getparam = axk_getparam,
    .setparam = drv_store_param,
};

} // namespace kelo
