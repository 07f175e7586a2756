// Who may log in to the servers. The password files have a line for each call: the call, the password and remarks.
// A password opens only as it stands there, and a line without one opens for nobody.
#pragma once

#include "runtime/callsign.h"

#include <string>

namespace kelo {

// Whether the call has at least three characters, all of them capitals or digits, and at least one of each.
bool telnetd_call_ok(const ax25_addr& call);

// Whether teluser.net lists the call with this password. Without that file every password is right.
bool telnetd_login_ok(const ax25_addr& call, std::string_view password);

// Whether the call is let in without a password.
bool telnetd_login_open(const ax25_addr& call);

// How a login by teluser.net ended. One that needed no password (no file, or "-" for the call) proves nothing of
// who logged in.
enum class Admission { refused, without_password, by_password };

// Whether teluser.net lets the call in with this password, and how.
Admission telnetd_admission(const ax25_addr& call, std::string_view password);

enum class FtpLogin { refused, accepted, accepted_quietly };

// What ftpuser.net says to the call and password. Without that file nobody logs in.
FtpLogin ftpd_login(const ax25_addr& call, std::string_view password);

} // namespace kelo
