#include "convers/state.h"

#include "convers/channel.h"
#include "convers/connection.h"
#include "convers/destination.h"
#include "convers/permlink.h"

namespace kelo {

void cvs_reset()
{
    cvs_conns.clear();
    cvs_channels.clear();
    cvs_dests.clear();
    cvs_links = {};
    cvs_now = cvs_boot = 0;
    cvs_mycall = {};
    cvs_myhost.clear();
}

} // namespace kelo
