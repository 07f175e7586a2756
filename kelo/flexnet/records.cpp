#include "flexnet/records.h"

#include "ax25/frame.h"
#include "ax25/requests.h"

namespace kelo {

void fl_sendtext(l2link* connection, std::string_view text)
{
    if (connection)
        fl_sendtext(connection, text, OwnedBuffer(sgetbuf(usual_reserve)));
}

void fl_sendtext(l2link* connection, std::string_view text, OwnedBuffer frame)
{
    if (!connection || !frame || text.size() > max_info_length)
        return;
    frame->address_length = default_data_offset;
    frame->pid() = pid_flexnet;
    frame->length = text.size();
    std::ranges::copy(text, frame->info().begin());
    if (l2_sendf(*connection, frame.get()))
        static_cast<void>(frame.release());
}

} // namespace kelo
