// The other hosts of the convers network, and how far away they are. The network is a tree: there is one way to each.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace kelo {

struct cvs_conn;
struct cvs_permlink;

struct cvs_dest {
    std::string revision;
    cvs_permlink* link = nullptr; // never null while `rtt` is set
    std::int32_t rtt = 0;         // in seconds; 0 when it cannot be reached
    std::int32_t lastrtt = 0;     // what the other neighbours were told last
};

inline std::map<std::string, cvs_dest, std::less<>> cvs_dests;

// The destination of that name if it can be reached, else null.
const cvs_dest* dest_route(std::string_view name);

// "*** route: here (3) neighbour -> name": the first step of the way.
std::string dest_route_text(std::string_view name, const cvs_dest& dest);

// Passes a route query on along the way to `name`, unless that ends at the neighbour.
void dest_query_route(std::string_view name, const cvs_dest& dest, std::string_view user, int hops);

// Notes that `name` lies behind `link`, and tells the other neighbours of a change by more than an eighth.
void dest_update(cvs_permlink& link, std::string_view name, std::int32_t rtt, std::string_view revision);

// Tells a new neighbour of everything that can be reached.
void dest_transfer(cvs_conn& host);

// Makes everything behind `link` unreachable. `dest_unhook` also forgets the link, which is about to go away.
void dest_withdraw(cvs_permlink& link);
void dest_unhook(cvs_permlink& link);

// True when news of `host` cannot have come over `link` unless the network has a loop.
bool loop_check(const cvs_permlink& link, std::string_view host);

} // namespace kelo
