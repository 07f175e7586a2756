// The command set of a TNC, as typed after ESC or sent by a host program.
#pragma once

#include <string_view>

namespace kelo {

struct term_channel;

// Runs the command whose name the line begins with. A host program gets exactly one answer, except to QRES.
void tnc_cmd(term_channel& channel, std::string_view line);

// The settings that the node only keeps for the host program, back to their built-in values.
void tnc_commands_reset();

} // namespace kelo
