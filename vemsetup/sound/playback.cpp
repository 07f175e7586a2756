#include "sound/playback.h"

#include <algorithm>

namespace vemsetup {

std::optional<Playback> Playback::open(Bytes memory, std::int16_t stream, unsigned repeats)
{
    const auto container = MediaOpen(memory);
    if (!container)
        return std::nullopt;
    auto opened = MediaOpenStream(*container, stream, {.trim_and_fade = true});
    if (!opened)
        return std::nullopt;
    return Playback(std::move(*opened), repeats);
}

void Playback::fill(std::span<PcmSample> buffer)
{
    const std::uint32_t length = stream_.information.length;
    while (!buffer.empty() && !ended_) {
        const std::size_t count = std::min<std::size_t>(buffer.size(), length - position_);
        MediaRender(stream_, buffer.first(count), position_);
        buffer = buffer.subspan(count);
        position_ += static_cast<std::uint32_t>(count);
        if (position_ == length) {
            position_ = 0;
            ended_ = repeats_ != repeat_for_ever && --repeats_ == 0;
        }
    }
    std::ranges::fill(buffer, PcmSample{});
}

} // namespace vemsetup
