// A running convers server, "n0node", with real sessions on connections that the test plays.
#pragma once

#include "tests/support/fake_connection.h"

#include <list>

namespace kelo::test {

// Stands for the host prefix in what `Chatter` sends and returns.
constexpr char host_mark = '^';

// A station in convers: a user, or a neighbour host.
struct Chatter : FakeConnection {
    using FakeConnection::FakeConnection;

    // Sends a text of any length.
    void type(std::string_view text);

    // What has come since the last call.
    std::string read();

    // Sends a line and returns all that has come by then.
    std::string ask(std::string_view line);
};

class ConversServer {
public:
    // The first one also starts the node's sessions.
    ConversServer();
    ~ConversServer();

    void start();
    void stop();

    // A station at the node's prompt.
    Chatter& connect(std::string_view call, bool sysop = false);

    // A user on `channel`, whose greeting has been read.
    Chatter& enter(std::string_view call, int channel, bool sysop = false);

    // A neighbour on a passive permlink that has called and sent its HOST line. The answer is still to be read.
    Chatter& link(std::string_view name, std::string_view features = "Admpu");

private:
    std::list<Chatter> stations_;
};

} // namespace kelo::test
