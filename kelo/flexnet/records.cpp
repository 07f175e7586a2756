#include "flexnet/records.h"

#include "ax25/frame.h"
#include "ax25/requests.h"

namespace kelo {

bool fl_sendtext(l2link* connection, std::string_view text)
{
    return connection && fl_sendtext(connection, text, OwnedBuffer(sgetbuf(usual_reserve)));
}

bool fl_sendtext(l2link* connection, std::string_view text, OwnedBuffer frame)
{
    if (!connection || !frame || text.size() > max_info_length)
        return false;
    frame->address_length = default_data_offset;
    frame->pid() = pid_flexnet;
    frame->length = text.size();
    std::ranges::copy(text, frame->info().begin());
    if (!l2_sendf(*connection, frame.get()))
        return false;
    static_cast<void>(frame.release());
    return true;
}

} // namespace kelo
