#include "session/user_table.h"

#include "os/clock.h"
#include "os/resources.h"
#include "runtime/heap.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "session/session_io.h"

namespace kelo {
namespace {

std::vector<user_session*> slots;
unsigned in_use = 0;
UnixTime start_time = 0;

} // namespace

void users_init(unsigned max_users)
{
    for (user_session* session : slots)
        mem_delete(session);
    slots.assign(max_users, nullptr);
    in_use = 0;
    start_time = os_time();
}

std::uint32_t users_start_time()
{
    return start_time;
}

unsigned user_limit()
{
    return slots.size();
}

unsigned user_count()
{
    return in_use;
}

unsigned user_count_call(const ax25_addr& call)
{
    return std::ranges::count_if(slots,
                                 [&](const user_session* user) { return user && ax25_cmpcall(user->call, call); });
}

user_session* user_in_slot(unsigned slot)
{
    return slot < slots.size() ? slots[slot] : nullptr;
}

user_session* user_new(l7_handle* handle)
{
    const auto slot = std::ranges::find(slots, nullptr);
    if (slot == slots.end()) {
        netlog("User could not connect %d users, max. %d", in_use, user_limit());
        return nullptr;
    }
    auto* session = mem_new<user_session>();
    if (!session) {
        netlog("no memory for new user: %ld byte free", freemem());
        return nullptr;
    }
    session->io = &session_io;
    session->handle = handle;
    session->proc = proc_current();
    session->proc->user = session;
    session->slot = slot - slots.begin();
    session->usr.logintime = os_time();
    *slot = session;
    ++in_use;
    return session;
}

void user_set_call(user_session& session, const ax25_addr& call)
{
    session.call = call;
    session.calltext = ax25_ntoa_call(call).view();
    session.proc->name = session.calltext;
}

unsigned user_free(user_session& session)
{
    session.proc->name = "FREE";
    session.proc->user = nullptr;
    slots[session.slot] = nullptr;
    mem_delete(&session);
    return --in_use;
}

user_session* proc_session()
{
    User* user = current_user();
    return user && user->io == &session_io ? static_cast<user_session*>(user) : nullptr;
}

unsigned user_slot()
{
    const user_session* session = proc_session();
    return session ? session->slot : 0;
}

l7_handle* l7_current()
{
    const user_session* session = proc_session();
    return session ? session->handle : &l7_null_handle;
}

} // namespace kelo
