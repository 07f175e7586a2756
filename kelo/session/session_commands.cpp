#include "session/session_commands.h"

#include "session/session_io.h"

namespace kelo {

void cmd_quit(std::string_view)
{
    if (User* user = current_user())
        user->quit = true;
}

void cmd_null(std::string_view)
{
    if (!current_user())
        return;
    user_printf("Send!\r");
    user_flush();
    user_discard_input();
    user_printf("#OK#\r");
    user_flush();
    cmd_quit({});
}

} // namespace kelo
