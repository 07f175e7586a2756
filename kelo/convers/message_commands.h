// The convers commands with which users speak to each other.
#pragma once

#include "convers/command_table.h"

namespace kelo {

// A line that is no command. It goes to the user's private partner, or else to his channel.
Ending cvs_say(cvs_conn& user, std::string_view text);

// all <text>: to the channel, even during a private conversation.
Ending cvs_cmd_all(cvs_conn& user, CvsScanner arguments);

// me <text>: tells the channel what the user is doing.
Ending cvs_cmd_action(cvs_conn& user, CvsScanner arguments);

// msg <name | #channel> <text>
Ending cvs_cmd_msg(cvs_conn& user, CvsScanner arguments);

// exclude <name> <text>: a private message to everybody else on the channel.
Ending cvs_cmd_exclude(cvs_conn& user, CvsScanner arguments);

// query [name]: starts or ends a private conversation.
Ending cvs_cmd_query(cvs_conn& user, CvsScanner arguments);

// invite <name>
Ending cvs_cmd_invite(cvs_conn& user, CvsScanner arguments);

// wall <text>: from a sysop to all local users.
Ending cvs_cmd_wall(cvs_conn& user, CvsScanner arguments);

} // namespace kelo
