// Documents and the output of node commands over HTTP/1.0, on TCP port 80 and without a login.
#pragma once

#include "command/external.h"

namespace kelo {

struct user_session;

// `httpd [prefix]`: serves until it is stopped. The prefix goes in front of the documents' names, and stays for later
// runs.
int32_t httpd(Arguments argv);

// Answers one request.
void httpd_session(user_session& session);

// Serves the documents from the working directory again.
void httpd_reset();

} // namespace kelo
