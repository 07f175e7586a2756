#include "ip/tcp/semaphore.h"

#include "runtime/process.h"

namespace kelo {

void sem_wait(semaphore& sem)
{
    while (sem.taken && sem.waiter)
        task_switch();
    if (sem.taken) {
        sem.waiter = proc_current();
        while (sem.taken)
            proc_wait();
        sem.waiter = nullptr;
    }
    sem.taken = true;
}

void sem_signal(semaphore& sem)
{
    sem.taken = false;
    proc_trigger(sem.waiter);
}

} // namespace kelo
