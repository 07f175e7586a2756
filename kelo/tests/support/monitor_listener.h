// Listens to the monitor feed, which carries the log lines and whatever a process without a user prints.
#pragma once

#include "runtime/broadcast_queue.h"

#include <string>

namespace kelo::test {

// The buffer pool must exist.
class MonitorListener {
public:
    MonitorListener() { mon_subscribe(reader_, nullptr); }
    MonitorListener(const MonitorListener&) = delete;
    MonitorListener& operator=(const MonitorListener&) = delete;
    ~MonitorListener() { abo_unsubscribe(reader_); }

    // The text messages since the last call, one after the other.
    std::string take()
    {
        std::string text;
        for (buffer message; abo_get_copy(reader_, message);)
            if (message.kind == text_message_kind)
                text += text_of(message.received_info());
        return text;
    }

private:
    abo_reader reader_;
};

} // namespace kelo::test
