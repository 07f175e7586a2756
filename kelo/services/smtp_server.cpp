#include "services/smtp_server.h"

#include "mailbox/scratch_files.h"
#include "mailbox/store.h"
#include "os/directory.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "services/login.h"
#include "services/smtp_path.h"
#include "services/tcp_server.h"

#include <utility>

namespace kelo {
namespace {

constexpr TcpService smtp_service{
    .port = 25, .module_number = 10, .name = "smtp", .pseudo_call = "SMTP", .session = smtpd_session};

constexpr size_t max_piece_length = 1023;
constexpr size_t max_recipients = 20;
constexpr size_t max_name_length = 8;
constexpr uint32_t closing_delay_ms = 20'000;
constexpr uint32_t command_wait_ms = 300'000; // what a client is given for each line (RFC 5321, 4.5.3.2.7)
constexpr std::string_view subject_field = "subject:";

enum class Verb { unknown = -1, data, ehlo, helo, help, mail, noop, quit, rcpt, rset, count };
constexpr auto commands = std::to_array<CommandRow<Verb>>({
    {"DATA", Verb::data},
    {"EHLO", Verb::ehlo},
    {"HELO", Verb::helo},
    {"HELP", Verb::help},
    {"MAIL", Verb::mail},
    {"NOOP", Verb::noop},
    {"QUIT", Verb::quit},
    {"RCPT", Verb::rcpt},
    {"RSET", Verb::rset},
});
static_assert(is_command_table(commands));

Verb smtp_cmd_index(std::string_view word)
{
    return command_verb(commands, word);
}

struct Command {
    Verb verb;
    std::string word;
    std::string argument;
};

// A line, or a part of one that is too long.
struct Piece {
    std::string text; // a line's last piece has the CR of its end, but not the LF
    bool starts_line = false;
    bool ends_line = false;
};

class LineReader {
public:
    // From now on each line of the client's must come within `ms`, or the conversation ends.
    void limit_waits(user_session& session, uint32_t ms)
    {
        session_ = &session;
        wait_ms_ = ms;
    }

    // Nothing at the end of the connection.
    std::optional<Piece> smtp_getline()
    {
        if (session_)
            start_wait_time(*session_, wait_ms_);
        Piece piece{{}, at_line_start_};
        while (!piece.ends_line && piece.text.size() < max_piece_length) {
            const int c = ended_ ? end_of_input : user_getc();
            ended_ = c == end_of_input;
            if (ended_)
                return std::nullopt;
            piece.ends_line = std::exchange(after_cr_, c == '\r') && c == '\n';
            if (!piece.ends_line)
                piece.text += static_cast<char>(c);
        }
        at_line_start_ = piece.ends_line;
        return piece;
    }

    // The rest of a line that is too long is dropped.
    std::optional<Command> read_command()
    {
        const auto first = smtp_getline();
        while (first && !at_line_start_)
            if (!smtp_getline())
                return std::nullopt;
        if (!first)
            return std::nullopt;
        std::string_view rest = first->text;
        const std::string_view word = nexttok(rest);
        return Command{smtp_cmd_index(word), std::string(word), std::string(trim(rest))};
    }

private:
    bool at_line_start_ = true;
    bool after_cr_ = false;
    bool ended_ = false; // also by a time-out, after which the rest of a mail must not be read as commands
    user_session* session_ = nullptr;
    uint32_t wait_ms_ = 0;
};

struct Recipient {
    std::string local_part;
    std::string index_name;
};

// The text of a mail, kept in a temporary file until every recipient has a copy.
class MailText {
public:
    MailText() = default;
    MailText(const MailText&) = delete;
    MailText& operator=(const MailText&) = delete;
    ~MailText() { file_remove(path_); }

    // Reads up to the closing dot, also when the text cannot be kept. False when the connection ends first.
    bool receive(LineReader& input)
    {
        File file(path_, FileMode::write);
        while (const auto piece = input.smtp_getline()) {
            std::string_view text = piece->text;
            if (piece->starts_line && piece->ends_line && text == ".\r") {
                intact_ = file.close() && intact_;
                return true;
            }
            if (piece->starts_line && text.starts_with('.'))
                text.remove_prefix(1);
            if (piece->starts_line && title_.empty() && starts_with_nocase(text, subject_field))
                take_title(skipwhite(text.substr(subject_field.size())));
            intact_ = intact_ && file.write(text);
        }
        return false;
    }

    bool store(const SmtpPath& sender, const Recipient& recipient) const
    {
        File file(path_, FileMode::read);
        if (!intact_ || !file)
            return false;
        NewMessage message({strupr(sender.local_part), title_, recipient.local_part});
        std::array<uint8_t, max_info_length> piece;
        for (size_t size = 0; (size = file.read(piece)) != 0; proc_tick())
            message.write(text_of(piece).substr(0, size));
        return message && file.close() && message.commit(recipient.index_name) == StoreResult::stored;
    }

private:
    void take_title(std::string_view subject) { title_ = subject.substr(0, subject.find_first_of("\r\n")); }

    std::string path_ = mbx_tmpname();
    std::string title_;
    bool intact_ = true;
};

// The path behind `keyword`. Nothing after telling the client what is wrong.
std::optional<SmtpPath> parse_argument(std::string_view argument, std::string_view keyword)
{
    SmtpPath path;
    if (!starts_with_nocase(argument, keyword))
        user_printf("500 Syntax error\n");
    else if (const PathError error = smtp_parse_path(path, argument.substr(keyword.size())); error != PathError::none)
        user_printf("500 Syntax error %d\n", error);
    else
        return path;
    return std::nullopt;
}

bool is_callsign(std::string_view local_part)
{
    const ax25_addr call = ax25_aton(local_part);
    return equals_nocase(ax25_ntoa_call(call), local_part) && telnetd_call_ok(call);
}

bool add_recipient(std::vector<Recipient>& recipients, std::string_view argument)
{
    if (recipients.size() == max_recipients) {
        user_printf("552 Too many recipients.\n");
        return false;
    }
    const auto path = parse_argument(argument, "to:");
    if (!path)
        return false;
    const std::string name = strupr(path->local_part.substr(0, max_name_length));
    if (!mbx_name_ok(path->local_part) || !(mbx_is_user(name) || mbx_is_board(name))) {
        user_printf("551 User or board '%s' unknown\n", name);
        return false;
    }
    recipients.push_back({path->local_part, mbx_index_for(name)});
    user_printf("250 ok\n");
    return true;
}

void receive_mail(LineReader& input, const SmtpPath& sender, const std::vector<Recipient>& recipients)
{
    user_printf("354 send the mail data, end with .\n");
    MailText text;
    if (!text.receive(input))
        return;
    for (const Recipient& recipient : recipients) {
        if (!text.store(sender, recipient)) {
            user_printf("452 Insufficient storage\n");
            return;
        }
        user_message(sender.local_part, sender.domain, recipient.local_part, "New SMTP-Mail");
    }
    user_printf("250 ok\n");
}

// Any error ends it.
void run_transaction(LineReader& input, std::string_view argument)
{
    const auto sender = parse_argument(argument, "from:");
    if (!sender)
        return;
    if (!is_callsign(sender->local_part)) {
        user_printf("500 No valid sender Callsign: '%s'\n", sender->local_part);
        return;
    }
    user_printf("250 ok\n");

    std::vector<Recipient> recipients;
    while (const auto command = input.read_command()) {
        if (command->verb == Verb::data && !recipients.empty())
            return receive_mail(input, *sender, recipients);
        if (command->verb != Verb::rcpt) {
            user_printf("500 Syntax error '%s'\n", command->word);
            return;
        }
        if (!add_recipient(recipients, command->argument))
            return;
    }
}

void execute(LineReader& input, const Command& command)
{
    switch (command.verb) {
    case Verb::ehlo:
    case Verb::helo:
        user_printf("250 %la\n", l7_nodecall());
        break;
    case Verb::help:
        print_command_help(command_keys(commands));
        break;
    case Verb::mail:
        run_transaction(input, command.argument);
        break;
    case Verb::noop:
        user_printf("200 Idle\n");
        break;
    case Verb::rset:
        user_printf("200 ok\n");
        break;
    default:
        user_printf("502 Command unkown: '%s'?\n", command.word);
    }
}

} // namespace

int32_t smtpd(Arguments)
{
    return server_daemon(smtp_service);
}

void smtpd_session(user_session& session)
{
    session.notices = NoticePolicy::refuse;
    start_login_time(session);
    set_telnet_option(*session.handle, telnet_binary | telnet_peer_side, TelnetOp::set, true);
    user_printf("220 %la Simple Mail Transfer Service Ready\n", l7_nodecall());

    LineReader input;
    auto command = input.read_command();
    input.limit_waits(session, command_wait_ms);
    for (; command && command->verb != Verb::quit; command = input.read_command())
        execute(input, *command);

    user_printf("221 %la Service closing transmission channel\n", l7_nodecall());
    user_flush();
    if (session.connected())
        proc_sleep(closing_delay_ms);
}

} // namespace kelo
