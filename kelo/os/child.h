// A shell command that runs beside the node.
#pragma once

#include "os/descriptor.h"

#include <atomic>
#include <string_view>

namespace kelo {

// Runs a command with /bin/sh. It reads no input, its standard output comes back through a pipe, and it inherits none
// of the node's sockets, devices or files.
class ChildProgram {
public:
    // Tests false, with `os_errno` set, when the shell could not be started.
    explicit ChildProgram(std::string_view command);
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // Kills a shell that is still running, with whatever it started.
    ~ChildProgram();

    explicit operator bool() const { return static_cast<bool>(output_); }

    // The reading end of the pipe. It never blocks: `read_some` answers `IoStatus::nothing` at the end of the output.
    int output() const { return output_.fd(); }

    // True once the shell has ended. Never waits.
    bool ended();

    // Kills the shell and everything it started, and waits for the shell.
    void end();

private:
    friend void os_end_children();

    // The commands that have been started and not yet destroyed, newest first. A signal handler walks it, so it
    // changes by single stores of pointers that are already valid.
    static std::atomic<ChildProgram*> first;

    Descriptor output_;
    std::atomic<int> pid_ = 0;
    std::atomic<ChildProgram*> next_ = nullptr;
};

// Ends every shell command that is still running, as their owners would; for the moment the node leaves, since the
// commands run in sessions of their own and would outlive it. Safe in a signal handler.
void os_end_children();

// Makes each signal that would end the node end its shell commands first; it still ends the node as before. Signals
// that something else already handles are left to it.
void os_end_children_on_signals();

} // namespace kelo
