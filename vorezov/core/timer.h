// A repeating timer that its owner polls.
#pragma once

#include "core/platform.h"

namespace vorezov {

class Timer {
public:
    explicit Timer(Clock& clock, Milliseconds interval = {}) : clock_(clock), interval_(interval) {}

    // Starts the timer unless it runs already.
    void start()
    {
        if (!running_)
            restart();
    }

    // Starts a full interval from now.
    void restart()
    {
        running_ = true;
        started_ = clock_.now();
    }

    void stop() { running_ = false; }

    // A running timer starts afresh when its interval changes.
    void set_interval(Milliseconds interval)
    {
        if (interval != interval_ && running_)
            restart();
        interval_ = interval;
    }

    bool running() const { return running_; }
    Milliseconds interval() const { return interval_; }

    // When it fires next: never while stopped, nor with an interval of 0.
    std::optional<Milliseconds> deadline() const
    {
        if (!running_ || interval_ == Milliseconds::zero())
            return std::nullopt;
        return started_ + interval_;
    }

private:
    Clock& clock_;
    Milliseconds interval_;
    Milliseconds started_{};
    bool running_ = false;
};

} // namespace vorezov
