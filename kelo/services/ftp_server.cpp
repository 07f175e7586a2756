#include "services/ftp_server.h"

#include "command/system_info.h"
#include "ip/settings.h"
#include "mailbox/scratch_files.h"
#include "os/directory.h"
#include "runtime/log.h"
#include "runtime/text.h"
#include "services/ftp_data.h"
#include "services/ftp_directory.h"
#include "services/login.h"
#include "services/tcp_server.h"

#include <utility>

namespace kelo {
namespace {

constexpr TcpService ftp_service{
    .port = 21, .module_number = 7, .name = "ftp", .pseudo_call = "FTP", .session = ftpd_session};

struct Reply {
    int code;
    std::string_view text;
};

constexpr Reply opening_data{150, "File status okay; about to open data connection."};
constexpr Reply okay{200, "Command okay."};
constexpr Reply system_type{215, "UNIX Type: L8"};
constexpr Reply closing_control{221, "Service closing control connection."};
constexpr Reply closing_data{226, "Closing data connection."};
constexpr Reply logged_in{230, "User logged in, proceed."};
constexpr Reply file_action_done{250, "Requested file action okay, completed."};
constexpr Reply need_password{331, "User name okay, need password."};
constexpr Reply need_new_name{350, "Requested file action pending further information."};
constexpr Reply not_available{421, "Service not available, closing control connection."};
constexpr Reply no_data_connection{425, "Can't open data connection."};
constexpr Reply file_action_failed{450, "Requested file action not taken."};
constexpr Reply syntax_error{501, "Syntax error in parameters or arguments."};
constexpr Reply not_implemented{502, "Command not implemented."};
constexpr Reply not_logged_in{530, "Not logged in."};
constexpr Reply refused{550, "Requested action not taken."};
constexpr Reply malformed_port{551, ""};

// clang-format off
enum class Verb {
    unknown = -1,
    cwd, dele, help, list, mkd, nlst, noop, pass, pasv, port, pwd,
    quit, retr, rmd, rnfr, rnto, stor, syst, type, user, xpwd,
    count,
};
constexpr auto commands = std::to_array<CommandRow<Verb>>({
    {"CWD ", Verb::cwd}, {"DELE", Verb::dele}, {"HELP", Verb::help}, {"LIST", Verb::list}, {"MKD ", Verb::mkd},
    {"NLST", Verb::nlst}, {"NOOP", Verb::noop}, {"PASS", Verb::pass}, {"PASV", Verb::pasv}, {"PORT", Verb::port},
    {"PWD ", Verb::pwd}, {"QUIT", Verb::quit}, {"RETR", Verb::retr}, {"RMD ", Verb::rmd}, {"RNFR", Verb::rnfr},
    {"RNTO", Verb::rnto}, {"STOR", Verb::stor}, {"SYST", Verb::syst}, {"TYPE", Verb::type}, {"USER", Verb::user},
    {"XPWD", Verb::xpwd},
});
// clang-format on
static_assert(is_command_table(commands));

Verb ftp_cmd_index(std::string_view word)
{
    return command_verb(commands, word);
}

void ftp_reply(const Reply& reply)
{
    user_printf("%d %s\n", reply.code, reply.text);
    user_flush();
}

// Opening a pipe or a device could hold up the whole node.
File open_regular(const std::optional<std::string>& path, FileMode mode)
{
    const auto status = path ? file_status(*path) : std::nullopt;
    return status && status->regular ? File(*path, mode) : File();
}

class FtpSession {
public:
    FtpSession(user_session& user, ip_addr client) : user_(user), data_port_(client) {}

    // Answers one line. False when the session is over.
    bool serve(std::string_view line)
    {
        if (is_overlong(line)) {
            rename_from_.reset();
            ftp_reply(syntax_error);
            return true;
        }
        const Verb verb = ftp_cmd_index(nexttok(line));
        const std::string_view argument = skipwhite(line);
        if (state_ == State::needs_password)
            take_password(verb, line); // all behind the blank after the command, as it was sent
        else if (verb == Verb::user)
            take_user(argument);
        else if (state_ == State::needs_user)
            ftp_reply(not_logged_in);
        else
            return execute(verb, argument);
        return true;
    }

private:
    enum class State { needs_user, needs_password, admitted };

    void take_user(std::string_view name)
    {
        user_set_call(user_, ax25_aton(name));
        state_ = State::needs_password;
        rename_from_.reset();
        ftp_reply(need_password);
    }

    void take_password(Verb verb, std::string_view password)
    {
        const FtpLogin login = verb == Verb::pass ? ftpd_login(user_.call, password) : FtpLogin::refused;
        if (login == FtpLogin::refused) {
            state_ = State::needs_user;
            netlog("!FTPD rejected %a", user_.call);
            return ftp_reply(not_logged_in);
        }
        state_ = State::admitted;
        directory_ = {};
        end_login_time(user_);
        hold_connection(user_); // ftpuser.net always asks a password, without the file nobody logs in
        name_connection(user_);
        if (login != FtpLogin::accepted_quietly)
            netlog("!FTP login");
        ftp_reply(logged_in);
    }

    bool execute(Verb verb, std::string_view argument)
    {
        if (verb == Verb::help)
            print_command_help(command_keys(commands));
        else if (verb == Verb::pwd || verb == Verb::xpwd)
            user_printf("257 \"%s\" is current directory.\n", directory_.path());
        else if (verb == Verb::pasv)
            enter_passive_mode();
        else
            ftp_reply(outcome_of(verb, argument));
        if (verb != Verb::rnfr)
            rename_from_.reset();
        return verb != Verb::quit;
    }

    Reply outcome_of(Verb verb, std::string_view argument)
    {
        switch (verb) {
        case Verb::noop:
        case Verb::type:
            return okay;
        case Verb::syst:
            return system_type;
        case Verb::quit:
            return closing_control;
        case Verb::port:
            return data_port_.set_target(trim(argument)) ? okay : malformed_port;
        case Verb::cwd:
            return directory_.change(argument) ? file_action_done : refused;
        case Verb::list:
        case Verb::nlst:
            return transfer(
                [&](DataConnection& data) { return data.send(directory_.listing(argument, verb == Verb::nlst)); });
        default:
            return file_action(verb, directory_.locate(argument));
        }
    }

    // `path` is empty for a name that the client may not use.
    Reply file_action(Verb verb, const std::optional<std::string>& path)
    {
        switch (verb) {
        case Verb::mkd:
            return path && dir_make(*path) ? okay : file_action_failed;
        case Verb::rmd:
            return path && dir_remove(*path) ? okay : file_action_failed;
        case Verb::dele:
            return path && file_remove(*path) ? file_action_done : refused;
        case Verb::rnfr:
            rename_from_ = open_regular(path, FileMode::read) ? path : std::nullopt;
            return rename_from_ ? need_new_name : refused;
        case Verb::rnto:
            return path && rename_from_ && file_rename(*rename_from_, *path) ? file_action_done : refused;
        case Verb::retr:
            return retrieve(open_regular(path, FileMode::read));
        case Verb::stor:
            return path ? store(*path) : refused;
        default:
            return not_implemented;
        }
    }

    void enter_passive_mode()
    {
        const auto port = data_port_.listen();
        if (!port)
            return ftp_reply(not_available);
        const auto& host = ip_settings.own_address.bytes;
        user_printf("227 Entering Passive Mode (%d,%d,%d,%d,%d,%d)\n", host[0], host[1], host[2], host[3], *port >> 8,
                    *port & 0xFF);
    }

    template <class PassData>
    Reply transfer(PassData pass_data)
    {
        ftp_reply(opening_data);
        const TcpSocket socket = data_port_.open();
        if (!socket)
            return no_data_connection;
        DataConnection data(socket);
        return pass_data(data) ? closing_data : file_action_failed;
    }

    Reply retrieve(File file)
    {
        return file ? transfer([&](DataConnection& data) { return data.send(file); }) : refused;
    }

    // A file of that name stays as it is until the new one is complete.
    Reply store(const std::string& path)
    {
        if (file_status(path) && !open_regular(path, FileMode::update))
            return refused;
        const auto upload = begin_upload(path);
        if (!upload)
            return refused;
        return transfer([&](DataConnection& data) { return data.receive(upload->file()) && upload->commit(); });
    }

    user_session& user_;
    State state_ = State::needs_user;
    FtpDirectory directory_;
    DataPort data_port_;
    std::optional<std::string> rename_from_;
};

} // namespace

int32_t ftpd(Arguments)
{
    return server_daemon(ftp_service);
}

void ftpd_session(user_session& session)
{
    session.notices = NoticePolicy::refuse;
    const tcp_stream* stream = tcpsap_stream(*session.handle);
    FtpSession ftp(session, stream ? tcp_remote(tcpsap_socket(*stream)).address : ip_addr());
    start_login_time(session);
    user_printf("220 KELO FTP-Server %s.\n", sysinfo().build_date);
    for (auto line = read_request(); line && ftp.serve(*line); line = read_request()) {
    }
}

} // namespace kelo
