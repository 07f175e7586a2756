#include "session/con_session.h"

#include "command/interpreter.h"
#include "command/node_config.h"
#include "runtime/state_file.h"
#include "session/hooks.h"
#include "session/text_file.h"
#include "session/user_table.h"

namespace kelo {
namespace {

constexpr unsigned max_bad_lines = 5;
constexpr std::size_t max_command_line_length = 99;

// Sends the port's own text, such as C3.TXT, or else the common one, C.TXT.
bool send_port_text(char prefix, int port)
{
    return txt_send(formatted("%c%d.TXT", prefix, port)) || txt_send(formatted("%c.TXT", prefix));
}

void announce_mail(const user_session& session)
{
    const unsigned mails = has_plain_call(session) ? mailbox_hooks.mbx_index_count(session.calltext) : 0;
    if (mails != 0)
        user_printf("\rYou have %s. Type 'bbs'.\r\r", mails == 1 ? "mail" : formatted("%d mails", mails));
}

// Another user may change the prompt while this one is awaited.
void print_prompt()
{
    txt_send_prompt(std::string(node_config.prompt));
}

bool interpret(std::string_view line)
{
    user_putc('\r');
    return cmd_line(line);
}

} // namespace

void run_dialogue(user_session& session, const Dialogue& dialogue)
{
    unsigned bad_lines = 0;
    do {
        dialogue.prompt();
        const auto line = user_getline(dialogue.max_line_length);
        if (!line || bad_lines == max_bad_lines)
            break;
        bad_lines = dialogue.interpret(*line) ? 0 : bad_lines + 1;
        state_unsaved_tell();
    } while (!session.quit);
    session.quit = true;
}

void con_session(user_session& session)
{
    const int port = l7_port(session.handle);
    if (!send_port_text('C', port))
        user_printf("%s\n", node_version_line());
    announce_mail(session);
    run_dialogue(session, {print_prompt, max_command_line_length, interpret});
    session.leaving = true;
    if (!send_port_text('D', port))
        user_printf("73!\n");
}

} // namespace kelo
