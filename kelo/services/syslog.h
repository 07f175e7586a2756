// A receiver for other hosts' syslog datagrams.
#pragma once

#include "command/external.h"

namespace kelo {

// `syslogd`: shows what comes to UDP port 514 on the monitor feed, until it is stopped.
int32_t syslogd(Arguments argv);

} // namespace kelo
