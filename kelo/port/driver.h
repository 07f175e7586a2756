// What a driver offers to the port layer, and what all drivers share.
#pragma once

#include "port/parameter.h"
#include "runtime/buffer.h"
#include "runtime/heap.h"
#include "runtime/user.h"

#include <string_view>
#include <vector>

namespace kelo {

// The longest frame, without check bytes: eight digipeaters and 256 bytes of information.
constexpr size_t max_frame_size = default_data_offset + control_and_pid_size + max_info_length;
static_assert(max_frame_size + check_bytes_size <= buffer_data_size);

// What a driver is attached with.
struct AttachRequest {
    int devnum = 0;
    int first = 0; // the first logical port
    int count = 0; // of ports; 0 for a driver that takes none
    std::string_view options;
    bufqueue* rxqueue = nullptr; // where received frames go
};

// One attachment of a driver. Each driver derives its own record from this one.
struct drv_instance {
    drv_instance() = default;
    explicit drv_instance(const AttachRequest& request)
        : devnum(request.devnum), first(request.first), rxqueue(request.rxqueue), ports(request.count)
    {}
    drv_instance(const drv_instance&) = delete;
    drv_instance& operator=(const drv_instance&) = delete;

    int devnum = 0;
    int first = 0;
    bufqueue* rxqueue = nullptr;
    std::vector<port_hwparam> ports; // by sub-port

    int count() const { return static_cast<int>(ports.size()); }
};

// A driver's record on the heap; null, with a word to the user, when there is no memory.
template <class Instance, class... Arguments>
Instance* drv_new(const Arguments&... arguments)
{
    auto* instance = mem_new<Instance>(arguments...);
    if (!instance)
        user_printf("No Memory\n");
    return instance;
}

// Copies a frame of at most max_frame_size bytes, without check bytes, into `buf` and queues it as received.
void drv_deliver(drv_instance& instance, int subport, ByteView frame, buffer* buf);

// Sends a sub-port's settings to the hardware again, if it serves a logical port.
void drv_reconfigure(const drv_instance& instance, int subport);

// Names a frame that a driver still holds; 0 is none.
using PendingToken = std::uintptr_t;

// `pending` and `spare` of a driver that has finished with a frame when its `send` returns.
PendingToken drv_nothing_pending(drv_instance* instance, int subport, const std::uint8_t* frame);
void drv_nothing_to_spare(drv_instance* instance, PendingToken token);

// `setparam` of a driver whose hardware takes no parameters.
void drv_store_param(drv_instance* instance, int subport, PortParam id, std::int32_t value);

// The operations of a driver. `send` and `setparam` never let another process run.
struct drv_ops {
    // Null, after printing the reason, when the device cannot be used.
    drv_instance* (*attach)(const AttachRequest& request);

    // Ends the instance's processes and frees it.
    void (*detach)(drv_instance* instance);

    // Sends a frame, from its address field to its last information byte. False when it was not taken.
    bool (*send)(drv_instance* instance, int subport, ByteView frame);

    // Whether the driver still holds the frame that starts at `frame`.
    PendingToken (*pending)(drv_instance* instance, int subport, const std::uint8_t* frame) = drv_nothing_pending;

    // Withdraws a pending frame.
    void (*spare)(drv_instance* instance, PendingToken token) = drv_nothing_to_spare;

    // A status is put together before any of it is printed, since the instance may go while the user is waited for.
    std::int32_t (*getparam)(drv_instance* instance, int subport, PortParam id);
    void (*setparam)(drv_instance* instance, int subport, PortParam id, std::int32_t value);
};

} // namespace kelo
