// A queue of buffers with a process of its own that deals with them one by one.
#pragma once

#include "runtime/buffer.h"
#include "runtime/process.h"

namespace kelo {

class WorkQueue {
public:
    using Handler = void (*)(OwnedBuffer item);

    // Starts the process. The queue must stay in place from then on.
    void start(std::string_view process_name, Handler handler, std::size_t stack_size);

    // Never switches processes.
    void put(OwnedBuffer item);

private:
    [[noreturn]] static void serve(WorkQueue& queue);

    bufqueue items_;
    Handler handler_ = nullptr;
    pcb* process_ = nullptr;
};

} // namespace kelo
