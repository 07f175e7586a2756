#include "main/wiring.h"

#include "command/external.h"
#include "command/interpreter.h"
#include "main/daemon_table.h"
#include "main/node_commands.h"

namespace kelo {
namespace {

void wire_commands()
{
    command_hooks.node_commands = node_commands();
    xcmd_init(daemon_table());
}

} // namespace

void wire_layers()
{
    wire_commands();
}

} // namespace kelo
