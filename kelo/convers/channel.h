// The convers channels. A channel exists for as long as a user is on it, on whichever host.
#pragma once

#include "os/clock.h"

#include <map>
#include <string>

namespace kelo {

constexpr int cvs_max_channel = 32767;

// In host lines: where a user comes from and goes to, and what an operator of all convers is operator of.
constexpr int no_channel = -1;

constexpr std::size_t cvs_max_topic = 511;

enum class ChannelMode : unsigned {
    secret = 1,          // its number is not shown
    by_invitation = 2,   // "private"
    topic_by_chanop = 4, // only operators set the topic
    invisible = 8,
    moderated = 16, // only operators write
    local = 32,     // its messages do not leave this host
};

struct cvs_channel {
    std::string topic;
    UnixTime topictime = 0;
    unsigned flags = 0;

    bool has(ChannelMode mode) const { return flags & static_cast<unsigned>(mode); }
};

inline std::map<int, cvs_channel> cvs_channels;

constexpr bool is_channel_number(int number)
{
    return number >= 0 && number <= cvs_max_channel;
}

// Null when nobody is on that channel.
cvs_channel* channel_find(int number);

// Creates the channel, for a user who is about to join it. False when it exists already.
bool channel_new(int number);

// Removes the channel unless somebody is still on it. Announce the leave first: its wording depends on the modes.
void channel_delete_if_empty(int number);

// False also when there is no such channel.
bool channel_has(int number, ChannelMode mode);

// The users on the channel, here and on other hosts.
unsigned channel_count(int number);

bool channel_has_op(int number);

// The flag that a letter of "SPTIML" stands for, in either case; 0 for any other.
unsigned mode_flag(char letter);

// The capital letters of the flags that are set.
std::string mode_letters(unsigned flags);

} // namespace kelo
