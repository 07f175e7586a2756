// The service "con": a user's dialogue with the node's command interpreter.
#pragma once

#include <cstddef>
#include <string_view>

namespace kelo {

struct user_session;

// A dialogue of prompts and command lines.
struct Dialogue {
    void (*prompt)();
    std::size_t max_line_length;
    bool (*interpret)(std::string_view line); // false when the line held an unknown command
};

// Runs a dialogue until the user quits or is gone, and leaves the quit flag set. After five bad lines in a row the next
// one ends it too, so that two machines do not answer each other's complaints for ever.
void run_dialogue(user_session& session, const Dialogue& dialogue);

// Greets the user, runs the node's commands and says goodbye.
void con_session(user_session& session);

} // namespace kelo
