#include "runtime/lock.h"

#include "runtime/process.h"

namespace kelo {

void lock_byte(bytelock& lock)
{
    while (lock.taken) {
        proc_current()->lock_wait = &lock;
        task_switch();
        proc_current()->lock_wait = nullptr;
    }
    lock.taken = true;
}

// The first reader takes the lock for all of them. While it waits for a writer, the guard holds the others back.
void rw_rlock(rwlock& lock)
{
    const LockGuard guard(lock.guard);
    if (++lock.readers == 1)
        lock_byte(lock.lock);
}

void rw_runlock(rwlock& lock)
{
    const LockGuard guard(lock.guard);
    if (--lock.readers == 0)
        unlock_byte(lock.lock);
}

void rw_wlock(rwlock& lock)
{
    lock_byte(lock.lock);
}

void rw_wunlock(rwlock& lock)
{
    unlock_byte(lock.lock);
}

} // namespace kelo
