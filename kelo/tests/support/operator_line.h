// The terminal loop running as a process of its own, with the test at the far end of its line.
#pragma once

#include "os/descriptor.h"
#include "runtime/process.h"

#include <string>
#include <string_view>

namespace kelo::test {

// The buffer pool, layer 2 and the connection handles must exist.
class OperatorLine {
public:
    OperatorLine();
    ~OperatorLine();
    OperatorLine(const OperatorLine&) = delete;
    OperatorLine& operator=(const OperatorLine&) = delete;

    // Starts the terminal loop with channels 0 to 4 and returns its greeting.
    std::string start();

    bool running() const { return terminal_ != nullptr; }

    // Sends bytes to the node, lets it deal with them, and returns all that it has written since the last call.
    std::string type(std::string_view bytes = {});

private:
    Descriptor node_end_;
    Descriptor own_end_;
    const pcb* terminal_ = nullptr;
};

} // namespace kelo::test
