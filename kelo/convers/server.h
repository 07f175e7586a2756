// The convers server: the program `conversd`, which offers the node commands `convers` and `cvstop` while it runs.
#pragma once

#include "command/external.h"
#include "convers/connection.h"

namespace kelo {

// conversd [call]: serves until `cvstop`. Neighbours know the server by its call, whatever the SSID.
std::int32_t xcmd_conversd(Arguments argv);

// Hands the server what a node user has typed. A session's first text is the argument of its login.
void cvs_post(cvs_sess& sess, std::string_view text);

// Takes back what an ended session has posted in vain.
void cvs_withdraw_posts(const cvs_sess& sess);

// True from `cvstop` on.
bool cvs_is_stopping();

} // namespace kelo
