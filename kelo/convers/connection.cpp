#include "convers/connection.h"

#include "convers/state.h"

namespace kelo {

cvs_chanref* cvs_conn::place_on(int number)
{
    const auto found = std::ranges::find(joined, number, &cvs_chanref::channel);
    return found == joined.end() ? nullptr : &*found;
}

const cvs_chanref* cvs_conn::place_on(int number) const
{
    return const_cast<cvs_conn*>(this)->place_on(number);
}

bool cvs_conn::is_chanop(int number) const
{
    return is_on(number) && place_on(number)->right != ChannelRight::none;
}

cvs_conn& cvs_conn_new(std::string_view name)
{
    cvs_conn& conn = cvs_conns.emplace_front();
    conn.name = name;
    conn.host = cvs_myhost;
    conn.logintime = conn.awaytime = cvs_now;
    return conn;
}

cvs_conn* cvs_find_user(std::string_view name)
{
    const auto found = std::ranges::find_if(cvs_conns, [&](const cvs_conn& conn) { return conn.is_user(name); });
    return found == cvs_conns.end() ? nullptr : &*found;
}

} // namespace kelo
