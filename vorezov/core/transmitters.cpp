#include "core/transmitters.h"

namespace vorezov {

bool Transmitters::OpenComPort(int number)
{
    close();
    connected_ = lines_.open("COM" + std::to_string(number));
    return connected_;
}

void Transmitters::close()
{
    if (!connected_)
        return;
    unkey();
    lines_.close();
    connected_ = false;
}

void Transmitters::key(ChannelMask mask)
{
    if (!connected_)
        return;
    if (!txKeyed() && mask != no_channel)
        ++txCount;
    // Raise before dropping, so that a carrier moves to the other radio without a gap.
    for (const bool raised : {true, false})
        for (const ChannelMask channel : {left_channel, right_channel})
            if (((mask & channel) != 0) == raised)
                lines_.set(channel, raised);
    keyed_ = mask;
}

} // namespace vorezov
