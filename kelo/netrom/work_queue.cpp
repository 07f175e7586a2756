#include "netrom/work_queue.h"

namespace kelo {

void WorkQueue::start(std::string_view process_name, Handler handler, std::size_t stack_size)
{
    handler_ = handler;
    qinit(items_);
    process_ = proc_spawn<serve>(process_name, stack_size, *this);
}

void WorkQueue::put(OwnedBuffer item)
{
    qwrite(items_, item.release());
    proc_trigger(process_);
}

void WorkQueue::serve(WorkQueue& queue)
{
    while (!proc_ending()) {
        while (buffer* item = qread(queue.items_)) {
            queue.handler_(OwnedBuffer(item));
            proc_tick();
        }
        proc_await();
    }
}

} // namespace kelo
