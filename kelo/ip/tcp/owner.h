// The process that a socket wakes.
#pragma once

#include "runtime/process.h"

namespace kelo {

// A process may end before its socket, and its block then goes to another; the owner is nobody from then on.
class Owner {
public:
    Owner() = default;
    explicit Owner(pcb* process) : process_(process), id_(process ? process->id : 0) {}

    pcb* get() const { return process_ && process_->exists && process_->id == id_ ? process_ : nullptr; }
    void trigger() const { proc_trigger(get()); }

private:
    pcb* process_ = nullptr;
    uint32_t id_ = 0;
};

} // namespace kelo
