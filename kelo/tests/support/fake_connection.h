// Real sessions on connections that a test plays itself, in place of a link, a circuit or a stream.
#pragma once

#include "ax25/link.h"
#include "session/incoming.h"

#include <string>
#include <vector>

namespace kelo::test {

// Starts the processes, the buffer pool, layer 2's tables, the user table and the handle pool, as the node does. The
// node's call is N0NODE.
void start_sessions(unsigned users = 10, std::size_t stacks = 32);

// It outlives its handle: the node is reset when it goes while its session is still there.
struct FakeConnection {
    static const l7_methods methods;

    ax25_addr call;
    int port = 0;
    bool stalled = false; // takes no output
    bool accepted = false;
    bool refused = false;
    unsigned disconnects = 0; // the first request is answered with the end indication
    bool ended = false;       // an end indication has been queued: the status says disconnected from then on
    pcb* owner = nullptr;
    unsigned owner_asked = 0; // how often the node has asked who owns the connection
    bufqueue incoming;
    std::vector<std::string> frames; // what the node has sent

    explicit FakeConnection(std::string_view callsign = "N0USR") : call(ax25_aton(callsign)) {}
    ~FakeConnection();
    FakeConnection(const FakeConnection&) = delete;
    FakeConnection& operator=(const FakeConnection&) = delete;

    // These let the node do all it can before they return. `connect` is false when the node took no new user.
    bool connect(std::uint8_t service = service_commands);
    void indicate(Indication code);
    void send(std::string_view text);

    // The text of the frames since the last call.
    std::string take_output();

    // Sends a line and returns all that has come by then.
    std::string command(std::string_view line);
};

} // namespace kelo::test
