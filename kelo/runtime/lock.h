// Locks for data that must stay consistent across a point where its process may be switched out.
#pragma once

#include <cstdint>

namespace kelo {

// It has no owner, so one process may release what another took, and it is not recursive.
struct bytelock {
    bool taken = false;
};

// Takes `lock`, yielding for as long as it is taken. A free lock costs no switch.
void lock_byte(bytelock& lock);

inline void unlock_byte(bytelock& lock)
{
    lock.taken = false;
}

// Many readers or one writer. Readers go first: a writer waits until the last one has left.
struct rwlock {
    bytelock lock;
    bytelock guard;
    std::uint32_t readers = 0;
};

void rw_rlock(rwlock& lock);
void rw_runlock(rwlock& lock);
void rw_wlock(rwlock& lock);
void rw_wunlock(rwlock& lock);

// Holds a lock until the end of the scope.
template <class Lock, void (*take)(Lock&), void (*release)(Lock&)>
class ScopedLock {
public:
    explicit ScopedLock(Lock& lock) : lock_(lock) { take(lock_); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;
    ~ScopedLock() { release(lock_); }

private:
    Lock& lock_;
};

using LockGuard = ScopedLock<bytelock, lock_byte, unlock_byte>;
using ReadGuard = ScopedLock<rwlock, rw_rlock, rw_runlock>;
using WriteGuard = ScopedLock<rwlock, rw_wlock, rw_wunlock>;

} // namespace kelo
