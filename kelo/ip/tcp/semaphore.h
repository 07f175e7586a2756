// The binary semaphore on which the socket calls wait.
#pragma once

namespace kelo {

struct pcb;

struct semaphore {
    pcb* waiter = nullptr;
    bool taken = true;
};

// Takes the semaphore once it is free. One process sleeps for that; any further one keeps yielding.
void sem_wait(semaphore& sem);

// Frees the semaphore and wakes its waiter. Never switches processes.
void sem_signal(semaphore& sem);

// Waits for a condition whose every change is signalled, and passes the signal on to whoever else waits for it.
template <class Condition>
void sem_wait_until(semaphore& sem, Condition holds)
{
    while (!holds())
        sem_wait(sem);
    sem_signal(sem);
}

} // namespace kelo
