#include "services/pop3_server.h"

#include "runtime/calendar.h"
#include "runtime/text.h"
#include "services/login.h"
#include "services/maildrop.h"
#include "services/tcp_server.h"

#include <utility>

namespace kelo {
namespace {

constexpr TcpService pop3_service{
    .port = 110, .module_number = 11, .name = "pop3", .pseudo_call = "POP3", .session = pop3d_session};

constexpr size_t max_name_length = 8;
constexpr size_t max_piece_length = 1000;
constexpr int max_header_lines = 20;

enum class Verb { unknown = -1, dele, list, noop, pass, quit, retr, rset, stat, uidl, user, count };
constexpr auto commands = std::to_array<CommandRow<Verb>>({
    {"DELE", Verb::dele},
    {"LIST", Verb::list},
    {"NOOP", Verb::noop},
    {"PASS", Verb::pass},
    {"QUIT", Verb::quit},
    {"RETR", Verb::retr},
    {"RSET", Verb::rset},
    {"STAT", Verb::stat},
    {"UIDL", Verb::uidl},
    {"USER", Verb::user},
});
static_assert(is_command_table(commands));

struct Command {
    Verb verb;
    std::string word;
    std::string argument;
    std::string password; // all behind the blank after the word, as it was sent
};

// Refuses lines that are too long. Nothing at the end of the connection.
std::optional<Command> read_command()
{
    auto line = read_request();
    for (; line && is_overlong(*line); line = read_request())
        user_printf("-ERR\n");
    if (!line)
        return std::nullopt;
    std::string_view rest = *line;
    const std::string_view word = nexttok(rest);
    return Command{command_verb(commands, word), std::string(word), std::string(trim(rest)), std::string(rest)};
}

void refuse(const Command& command)
{
    user_printf("-ERR Command unkown: '%s'\n", command.word);
}

// The next line of a stored text with its CR, or the next piece of a long one. Empty at the end.
std::string pop3_getline(File& text)
{
    std::string piece;
    for (int c = 0; piece.size() < max_piece_length && !piece.ends_with('\r') && (c = text.get()) >= 0;)
        if (c != '\n')
            piece += static_cast<char>(c);
    return piece;
}

void pop3_putline(const BinaryOutput& output, std::string_view line)
{
    output.write(line);
    output.write("\r\n");
}

// Whether the text starts with a header of its own, as mail that came by SMTP does. The file stays where it is.
bool has_header(File& text)
{
    const uint32_t start = text.tell();
    bool found = false;
    bool at_line_start = true;
    for (int lines = 0; !found && lines < max_header_lines; lines += at_line_start) {
        const std::string piece = pop3_getline(text);
        if (piece.empty() || (at_line_start && piece == "\r"))
            break;
        found = std::exchange(at_line_start, piece.ends_with('\r')) && starts_with_nocase(piece, "to:");
    }
    text.seek(start);
    return found;
}

void send_header(const BinaryOutput& output, const StoredMessage& message)
{
    const std::tm date = secs_to_tm(message.date);
    pop3_putline(output, formatted("From: <%s@%la>", message.header.from, l7_nodecall()));
    pop3_putline(output, formatted("Subject: %-1.30s", strrepl(message.header.title, '\n', ' ')));
    pop3_putline(output, formatted("Date: %d %s %d %02d:%02d UTC", date.tm_mday, month_name(date), full_year(date),
                                   date.tm_hour, date.tm_min));
    pop3_putline(output, "");
}

void send_text(const BinaryOutput& output, File& text)
{
    bool at_line_start = true;
    for (std::string piece = pop3_getline(text); !piece.empty(); piece = pop3_getline(text)) {
        if (at_line_start && piece.starts_with('.'))
            output.write(".");
        at_line_start = piece.ends_with('\r');
        output.write(at_line_start ? piece + '\n' : piece);
    }
    if (!at_line_start)
        pop3_putline(output, "");
}

void retrieve(const Maildrop& maildrop, int32_t number)
{
    auto message = maildrop.message(number);
    if (!message) {
        user_printf("-ERR no such message\n");
        return;
    }
    user_printf("+OK message follows\n");
    const BinaryOutput output;
    if (!has_header(message->text))
        send_header(output, *message);
    send_text(output, message->text);
    pop3_putline(output, ".");
}

// A message's line in the answer to LIST or UIDL.
std::optional<std::string> pop3_scan(const Maildrop& maildrop, Verb verb, int32_t number)
{
    const auto message = maildrop.message(number);
    if (!message)
        return std::nullopt;
    return verb == Verb::uidl ? formatted("%d %s", number, maildrop.identifier(number))
                              : formatted("%d %ld", number, message->length);
}

void list_one(const Maildrop& maildrop, Verb verb, int32_t number)
{
    if (const auto line = pop3_scan(maildrop, verb, number))
        user_printf("+OK %s\n", *line);
    else
        user_printf("-ERR no such message\n");
}

void list_all(const Maildrop& maildrop, Verb verb)
{
    const auto [messages, octets] = maildrop.summary();
    user_printf("+OK %d messages (%ld octets)\n", messages, octets);
    for (int32_t number = 1; number <= maildrop.size(); ++number)
        if (const auto line = pop3_scan(maildrop, verb, number))
            user_printf("%s\n", *line);
    user_printf(".\n");
}

void print_summary(const Maildrop& maildrop, Format<unsigned, uint32_t> format)
{
    const auto [messages, octets] = maildrop.summary();
    user_printf(format, messages, octets);
}

void execute(Maildrop& maildrop, const Command& command)
{
    const int32_t number = leading_number(command.argument);
    switch (command.verb) {
    case Verb::dele:
        return user_print(maildrop.mark_deleted(number) ? formatted("+OK message %d deleted\n", number)
                                                        : "-ERR invalid message number\n");
    case Verb::list:
    case Verb::uidl:
        return command.argument.empty() ? list_all(maildrop, command.verb) : list_one(maildrop, command.verb, number);
    case Verb::noop:
        return user_print("+OK\n");
    case Verb::retr:
        return retrieve(maildrop, number);
    case Verb::rset:
        maildrop.clear_marks();
        return print_summary(maildrop, "+OK maildrop has %d messages (%ld octets)\n");
    case Verb::stat:
        return print_summary(maildrop, "+OK %d %ld\n");
    default:
        return refuse(command);
    }
}

// The name if it is a user's, and else nothing.
std::string take_user(std::string_view argument)
{
    const std::string_view word = nexttok(argument);
    const std::string name(word.substr(0, max_name_length));
    if (!mbx_name_ok(word) || !mbx_is_user(name)) {
        user_printf("-ERR user '%s' not known\n", name);
        return {};
    }
    user_printf("+OK %s\n", name);
    return name;
}

// A maildrop that its user has opened, and how he got in.
struct Authorized {
    Maildrop maildrop;
    Admission admission;
};

std::optional<Authorized> take_password(std::string_view name, std::string_view password)
{
    const Admission admission = name.empty() ? Admission::refused : telnetd_admission(ax25_aton(name), password);
    if (admission == Admission::refused) {
        user_printf("-ERR unknown user\n");
        return std::nullopt;
    }
    auto maildrop = Maildrop::open(name);
    if (!maildrop) {
        user_printf("-ERR Out of memory\n");
        return std::nullopt;
    }
    const auto [messages, octets] = maildrop->summary();
    user_printf("+OK %s's maildrop has %d messages (%ld octets)\n", name, messages, octets);
    return Authorized{std::move(*maildrop), admission};
}

// Nothing when the client leaves instead.
std::optional<Authorized> authorize()
{
    std::string name;
    while (const auto command = read_command()) {
        if (command->verb == Verb::quit) {
            user_printf("+OK %la POP3 server signing off\n", l7_nodecall());
            break;
        }
        if (command->verb == Verb::user)
            name = take_user(command->argument);
        else if (command->verb != Verb::pass)
            refuse(*command);
        else if (auto authorized = take_password(name, command->password))
            return authorized;
    }
    return std::nullopt;
}

} // namespace

int32_t pop3d(Arguments)
{
    return server_daemon(pop3_service);
}

void pop3d_session(user_session& session)
{
    session.notices = NoticePolicy::refuse;
    start_login_time(session);
    user_printf("+OK POP3 server ready\n");
    auto authorized = authorize();
    if (!authorized)
        return;
    end_login_time(session);
    if (authorized->admission == Admission::by_password)
        hold_connection(session);
    Maildrop& maildrop = authorized->maildrop;
    while (const auto command = read_command()) {
        if (command->verb == Verb::quit)
            return user_print(maildrop.update() ? "+OK\n" : "-ERR out of memory\n");
        execute(maildrop, *command);
    }
}

} // namespace kelo
