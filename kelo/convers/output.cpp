#include "convers/output.h"

#include "ax25/frame.h"
#include "convers/state.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "session/user_table.h"

namespace kelo {
namespace {

// What fits into a NetROM packet.
constexpr std::size_t frame_capacity = 236;
constexpr unsigned output_reserve = 60;

// A connection that has fallen this far behind is given up a little earlier than those that keep up.
constexpr unsigned tolerated_backlog = 10;

bool overflows(cvs_conn& conn)
{
    const int handicap = conn.outq.count > tolerated_backlog ? tolerated_backlog : 0;
    const int free = static_cast<int>(buf_avail()) - handicap;
    if (free >= static_cast<int>(cvs_min_free_buffers))
        return false;
    netlog("CVS buffer overflow %d used %d free", conn.outq.count, free);
    qclear(conn.outq);
    conn.overflowed = true;
    return true;
}

// The last buffer of the queue, or a new one behind it when that is full.
buffer* frame_with_room(bufqueue& queue)
{
    if (queue.count != 0 && queue.tail->length < frame_capacity)
        return queue.tail;
    buffer* frame = sgetbuf(output_reserve);
    if (!frame)
        return nullptr;
    frame->address_length = default_data_offset;
    frame->pid() = pid_text;
    qwrite(queue, frame);
    return frame;
}

void append_character(cvs_conn& user, char c)
{
    if (c != 0)
        cvs_append(user, {&c, 1});
}

char prompt_of(const cvs_conn& user)
{
    return user.query.empty() ? user.prompt : user.qprompt;
}

} // namespace

void cvs_out(cvs_conn& conn, std::string_view text)
{
    if (text.empty() || conn.type == ConnType::closed || conn.overflowed || overflows(conn))
        return;
    conn.txbytes += text.size();
    while (buffer* frame = text.empty() ? nullptr : frame_with_room(conn.outq)) {
        const std::string_view piece = text.substr(0, frame_capacity - frame->length);
        std::ranges::copy(piece, frame->info_area().begin() + frame->length);
        frame->length += piece.size();
        text.remove_prefix(piece.size());
    }
    proc_trigger(conn.sess ? conn.sess->user.proc : cvs_proc);
}

void cvs_append(cvs_conn& conn, std::string_view text)
{
    if (conn.cs_out == Charset::iso)
        cvs_out(conn, text);
    else
        cvs_out(conn, charset_conv(Charset::iso, conn.cs_out, text));
}

void cvs_prompt(cvs_conn& user)
{
    append_character(user, prompt_of(user));
}

void cvs_end_prompt(cvs_conn& user)
{
    if (prompt_of(user) == 0)
        cvs_append(user, "***\r");
    cvs_prompt(user);
}

void cvs_deliver(cvs_conn& user, std::string_view text)
{
    append_character(user, user.lead1);
    append_character(user, user.lead2);
    cvs_append(user, text);
    cvs_prompt(user);
}

std::string host_line_of(std::string_view line)
{
    return std::string(line.substr(0, cvs_max_line - 1)) + '\r';
}

void cvs_tohosts(const cvs_conn* origin, std::string_view line)
{
    for (cvs_conn& conn : cvs_conns)
        if (conn.is_host() && &conn != origin)
            cvs_out(conn, line);
}

} // namespace kelo
