#include "convers/input.h"

#include "convers/closing.h"
#include "convers/command_table.h"
#include "convers/host_commands.h"
#include "convers/message_commands.h"
#include "convers/output.h"

#include <utility>

namespace kelo {
namespace {

Ending run_command(cvs_conn& conn, std::string_view line)
{
    const std::string_view arguments = skipword(line);
    const std::string word = strlwr(line.substr(1, line.size() - arguments.size() - 1));
    if (const cvs_command* command = cvs_find_command(word, conn.type))
        return command->handler(conn, CvsScanner(arguments));
    if (!conn.is_user())
        return Ending::nothing;
    cvs_printf(conn, "*** Unknown command '/%s'. Type /HELP for help.\r", word);
    return Ending::prompt;
}

void end_answer(cvs_conn& conn, Ending ending)
{
    if (ending == Ending::prompt)
        cvs_prompt(conn);
    else if (ending == Ending::listing)
        cvs_end_prompt(conn);
}

void cvs_input(cvs_conn& conn, std::string_view received)
{
    const std::string line = charset_conv(conn.cs_in, Charset::iso, received);
    if (line.starts_with(host_prefix))
        run_host_line(conn, line);
    else if (line.starts_with('/'))
        end_answer(conn, run_command(conn, line));
    else if (conn.is_user())
        end_answer(conn, cvs_say(conn, line));
}

void end_line(cvs_conn& conn)
{
    const std::string line = std::exchange(conn.partial, {});
    if (line.empty())
        return;
    conn.rxbytes += line.size();
    if (line == cvs_failure_line)
        cvs_close(conn, "link failure");
    else
        cvs_input(conn, line);
    cvs_close_overflowed();
}

void take_character(cvs_conn& conn, char c)
{
    if (c == '\r' || c == '\n') {
        conn.skipping = false;
        return end_line(conn);
    }
    if (c == '\0' || conn.skipping)
        return;
    if (c != '\b')
        conn.partial += c;
    else if (!conn.partial.empty())
        conn.partial.pop_back();

    if (conn.partial.size() == cvs_max_line) {
        conn.skipping = !conn.is_user();
        end_line(conn);
    }
}

} // namespace

void cvs_receive(cvs_conn& conn, std::string_view text)
{
    for (const char c : text)
        if (conn.type != ConnType::closed)
            take_character(conn, c);
}

} // namespace kelo
