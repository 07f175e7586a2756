#include "session/incoming.h"

#include "ax25/tnc_config.h"
#include "command/module.h"
#include "os/resources.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "session/box_session.h"
#include "session/con_session.h"
#include "session/handle_pool.h"
#include "session/hooks.h"
#include "session/session_io.h"

#include <memory>

namespace kelo {
namespace {

constexpr std::size_t user_stack = 1200;
constexpr std::uint32_t connect_message_wait_ms = 500;
constexpr std::uint32_t drain_interval_ms = 1000;

struct Service {
    std::string activity;
    void (*run)(user_session& session);
};

struct Handover {
    l7_handle* handle;
    std::uint8_t service;
};

void refuse_terminal_connect(user_session& session)
{
    if (!OwnedBuffer(l7_recvwait(session.handle, connect_message_wait_ms)))
        netlog("!L7SAP: No 'Connected to' Message");
    l7_refuse(session.handle);
}

// Passes the connection to a free terminal channel, unless the operator has set a connect text to answer in his place.
void trm_session(user_session& session)
{
    l7_handle* channel = terminal_hooks.term_find_channel(l7_localcall(session.handle));
    if (!channel)
        return refuse_terminal_connect(session);

    if (tnc_options.connect_text_mode != 0) {
        l7_accept(session.handle);
        user_printf("%s\n\n", tnc_options.connect_text);
        return;
    }
    l7_setowner(session.handle, nullptr);
    l7_transfer(*session.handle, *channel);
    session.handle = &l7_null_handle;
    l7_accept(channel);
}

// A connection for a module that has stopped meanwhile is ended: its peer has not been admitted to anything else.
Service module_service_for(std::uint8_t number)
{
    if (const module_ops* module = plug_ops(number); module && module->session)
        return {std::string(module->name), module->session};
    netlog("!Unknown service %d", number);
    return {"", [](user_session&) {}};
}

Service service_for(std::uint8_t number)
{
    if (number & module_service_flag)
        return module_service_for(number);
    switch (number) {
    case service_mailbox:
        return {"box", box_session};
    case service_relay:
        return {"flx", netrom_hooks.connect_via};
    case service_terminal:
        return {"trm", trm_session};
    default:
        if (number != service_commands)
            netlog("!Unknown service %d", number);
        return {"con", con_session};
    }
}

// Returns what is left to disconnect: the null handle when the connection has ended or has been passed on.
l7_handle* serve(l7_handle* handle, const Service& service)
{
    user_session* session = user_new(handle);
    if (!session) {
        netlog("!no memory for new user");
        return handle;
    }
    if (user_waitconn(*session)) {
        session->activity = service.activity.c_str();
        service.run(*session);
    }
    session->leaving = true;
    user_sendbuf(*session);
    l7_handle* left = session->handle;
    user_free(*session);
    return left;
}

void disconnect_and_drain(l7_handle& handle)
{
    l7_disc(handle);
    while (!handle.is_free() && !proc_ending())
        if (!OwnedBuffer(l7_recv(handle)))
            proc_wait_ms(drain_interval_ms);
}

void l7_userproc(void* argument)
{
    const std::unique_ptr<Handover> handover(static_cast<Handover*>(argument));
    disconnect_and_drain(*serve(handover->handle, service_for(handover->service)));
}

} // namespace

bool l7_newuser(void* object, const l7_methods& methods, std::uint8_t service)
{
    l7_handle* handle = l7_alloc();
    if (!handle) {
        netlog("No more L7 SAPS");
        return false;
    }
    // The callers run the timers and the protocols: while one of them waited for a stack, no process could end.
    if (stack_avail() == 0) {
        netlog("Memory allocation for new user failed coreleft: %ld\n", freemem());
        return false;
    }
    l7_claim(*handle);
    *handle = {&methods, object};
    l7_setowner(handle, proc_spawn("USER", l7_userproc, user_stack, new Handover{handle, service}));
    return true;
}

} // namespace kelo
