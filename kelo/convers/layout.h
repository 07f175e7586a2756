// Times, durations and messages as convers users read them.
#pragma once

#include "os/clock.h"

#include <string>
#include <string_view>

namespace kelo {

// "*** (12:34) ", which the server's own messages begin with.
std::string cvs_stamp();

// A moment in six characters: the time of day, or the date when it is more than a day ago.
std::string cvs_timestr(UnixTime time);

// A duration in one unit: "99s", "1m", "4d".
std::string cvs_shorttime(std::int32_t seconds);

// "2 days, 0 hours, 5 minutes, 1 seconds.", from the first unit that is not 0.
std::string cvs_uptime(std::uint32_t seconds);

// `header` and the words of `text` in lines shorter than `width`, the later ones indented as far as the header goes.
std::string cvs_wrap(std::string_view header, std::string_view text, std::size_t width);

} // namespace kelo
