// What `monitor`, `log` and `ipdump` have in common: a user watches a broadcast queue until he types something.
#pragma once

#include "runtime/broadcast_queue.h"
#include "runtime/process.h"
#include "runtime/user.h"

namespace kelo {

// Calls `show` with a copy of each frame that `reader` gets, until the current user has input. Other processes run
// after every `frames_per_turn`. The current process must own the subscription.
template <class Show>
void show_until_input(abo_reader& reader, int frames_per_turn, Show show)
{
    while (!user_inputready()) {
        if (reader.current)
            task_switch();
        else
            proc_await();
        buffer frame;
        for (int count = 0; count < frames_per_turn && abo_get_copy(reader, frame); ++count)
            show(frame);
    }
}

} // namespace kelo
