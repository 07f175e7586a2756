#include "port/drivers/process.h"

#include "os/clock.h"

namespace kelo {

void DriverProcess::start(std::string_view name, std::size_t stack_size, void (*body)(void*), void* argument)
{
    body_ = body;
    argument_ = argument;
    stopping_ = false;
    process_ = proc_spawn<run>(name, stack_size, *this);
}

void DriverProcess::run(DriverProcess& self)
{
    self.body_(self.argument_);
    self.process_ = nullptr;
}

void DriverProcess::stop()
{
    stopping_ = true;
    while (process_ && process_->exists) {
        trigger();
        task_switch();
    }
}

void DriverProcess::pause(std::uint32_t ms) const
{
    const std::uint32_t end = msclock() + ms;
    for (std::uint32_t now = msclock(); !stopping_ && !clock_reached(now, end); now = msclock())
        proc_wait_ms(end - now);
}

buffer* DriverProcess::await_buffer(unsigned reserve, std::source_location where) const
{
    buffer* buf = sgetbuf(reserve, where);
    while (!buf && !stopping_) {
        task_switch();
        buf = sgetbuf_quiet(reserve, where);
    }
    return buf;
}

} // namespace kelo
