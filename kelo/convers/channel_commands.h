// The convers commands that take a user onto channels and off them, and those that shape a channel.
#pragma once

#include "convers/command_table.h"

namespace kelo {

// Makes an unknown connection a user on `channel`, or on channel 0 if he cannot have that one.
void login_user(cvs_conn& user, int channel);

// name <call> [channel]: the login. The call is not believed: the connection has its name already.
Ending cvs_cmd_name(cvs_conn& conn, CvsScanner arguments);

// join [channel]: talks to a channel from now on and stays on the others, or tells where the user is.
Ending cvs_cmd_join(cvs_conn& user, CvsScanner arguments);

// leave [channel]: leaving the last one is `quit`.
Ending cvs_cmd_leave(cvs_conn& user, CvsScanner arguments);

// quit [reason]
Ending cvs_cmd_quit(cvs_conn& user, CvsScanner arguments);

// mode [channel] [modes]
Ending cvs_cmd_mode(cvs_conn& user, CvsScanner arguments);

// topic [#channel] [text | @]
Ending cvs_cmd_topic(cvs_conn& user, CvsScanner arguments);

} // namespace kelo
