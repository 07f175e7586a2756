// A process that works for a driver instance and is ended before the instance goes.
#pragma once

#include "runtime/buffer.h"
#include "runtime/process.h"

namespace kelo {

class DriverProcess {
public:
    // Runs `body(argument)` in a new process. The body returns soon after `stopping` has become true.
    template <auto body, class T>
    void start(std::string_view name, std::size_t stack_size, T& argument)
    {
        start(name, stack_size, [](void* object) { body(*static_cast<T*>(object)); }, &argument);
    }

    // Asks the body to return and lets other processes run until it has.
    void stop();

    const bool& stopping() const { return stopping_; }
    void trigger() const { proc_trigger(process_); }

    // For the body: pauses, but no longer than until it is asked to return.
    void pause(std::uint32_t ms) const;

    // For the body: waits until more than `reserve` buffers are free and takes one. Null when it is asked to return.
    buffer* await_buffer(unsigned reserve, std::source_location where = std::source_location::current()) const;

private:
    void start(std::string_view name, std::size_t stack_size, void (*body)(void*), void* argument);
    static void run(DriverProcess& self);

    void (*body_)(void*) = nullptr;
    void* argument_ = nullptr;
    pcb* process_ = nullptr;
    bool stopping_ = false;
};

} // namespace kelo
