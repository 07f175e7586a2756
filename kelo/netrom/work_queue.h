// A queue of buffers with a process of its own that deals with them one by one.
#pragma once

#include "runtime/buffer.h"
#include "runtime/process.h"

namespace kelo {

class WorkQueue {
public:
    using Handler = void (*)(OwnedBuffer item);

    // Starts the process with an empty queue. The queue must stay in place from then on. It may be started again
    // once its process has ended.
    void start(std::string_view process_name, Handler handler, std::size_t stack_size);

    // Never switches processes.
    void put(OwnedBuffer item);

private:
    static void serve(WorkQueue& queue);

    bufqueue items_;
    Handler handler_ = nullptr;
    pcb* process_ = nullptr;
};

} // namespace kelo
