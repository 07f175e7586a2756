#include "convers/node_session.h"

#include "convers/input.h"
#include "convers/output.h"
#include "convers/server.h"
#include "runtime/process.h"
#include "session/user_table.h"

namespace kelo {
namespace {

constexpr std::uint32_t failure_delay_ms = 1000;

bool has_output(const cvs_sess& sess)
{
    return sess.conn && sess.conn->outq.count != 0;
}

// The record may go away while the user is awaited, but not the buffer that has been taken from it.
void write_output(cvs_sess& sess)
{
    while (has_output(sess)) {
        const OwnedBuffer text(qread(sess.conn->outq));
        std::ranges::for_each(text_of(text->info()), user_putraw);
    }
}

// False when the user is gone, or has to go because buffers are short.
bool post_input(cvs_sess& sess)
{
    const std::optional<std::string> line = user_readline();
    if (!line || buf_avail() < cvs_min_free_buffers)
        return false;
    if (!sess.ended)
        cvs_post(sess, *line);
    return true;
}

void report_failure(cvs_sess& sess)
{
    proc_sleep(failure_delay_ms);
    if (!sess.ended)
        cvs_post(sess, formatted("\r%s\r", cvs_failure_line));
    while (!sess.ended)
        proc_await();
}

void converse(cvs_sess& sess)
{
    std::array<char, sizeof "cvs 32767"> activity{};
    const ScopedActivity shown(activity.data());
    while (!sess.ended) {
        xsprintf(activity, "cvs %d", sess.conn->channel);
        write_output(sess);
        if (user_inputready()) {
            if (!post_input(sess))
                report_failure(sess);
        } else if (!has_output(sess) && !sess.ended) { // the flush may have used up the server's trigger
            proc_await();
        }
    }
}

} // namespace

void cmd_convers(std::string_view arguments)
{
    user_session* user = proc_session();
    if (!user || !has_plain_call(*user) || cvs_is_stopping())
        return;

    cvs_sess sess{*user};
    cvs_post(sess, arguments);
    while (!sess.conn && !sess.ended)
        proc_await();
    converse(sess);
    cvs_withdraw_posts(sess);
    user_printf("Convers session terminated.\n");
}

} // namespace kelo
