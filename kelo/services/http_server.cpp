#include "services/http_server.h"

#include "command/interpreter.h"
#include "command/system_info.h"
#include "os/file.h"
#include "runtime/path.h"
#include "runtime/text.h"
#include "services/tcp_server.h"
#include "session/session_io.h"
#include "session/text_file.h"

namespace kelo {
namespace {

constexpr TcpService http_service{
    .port = 80, .module_number = 8, .name = "www", .pseudo_call = "HTTP", .session = httpd_session};

constexpr size_t max_prefix_length = 87;
constexpr size_t extension_length = 3;
constexpr std::string_view command_directory = "/cgi-bin/";
constexpr std::string_view html = "text/html";

struct MimeType {
    std::string_view extension;
    std::string_view type;
};

// No other file is served, which is what keeps the passwords and the mail private.
constexpr auto mime_types = std::to_array<MimeType>({
    {"gif", "image/gif"},
    {"gz", "application/x-gzip"},
    {"htm", html},
    {"inf", "text/plain"},
    {"jpg", "image/jpeg"},
    {"mid", "audio/mid"},
    {"pdf", "application/pdf"},
    {"tif", "image/tiff"},
    {"txt", "text/plain"},
    {"wav", "audio/wav"},
    {"zip", "application/x-zip-compressed"},
});

std::string document_prefix;

void httpd_header(std::string_view type)
{
    user_printf("HTTP/1.0 200 OK\nServer: KELO%d\nContent-Type: %s\n\n", node_version(), type);
}

// It doubles as the home page of a node that has none.
void send_not_found()
{
    httpd_header(html);
    user_printf("<HTML> <HEAD> <TITLE>%a</TITLE></HEAD><BODY><H1>KELO%d@%a</H1>Document not found.<p>"
                "<b>Commands: </b><a href=\"/\">Back, </a><a href=\"/cgi-bin/u\">User, </a>"
                "<a href=\"/cgi-bin/l\">Links, </a><a href=\"/cgi-bin/s\">Statistics, </a>"
                "<a href=\"/cgi-bin/po\">Ports, </a><a href=\"/cgi-bin/n+/\">Nodes, </a>"
                "<a href=\"/cgi-bin/d\">Destinations</a></BODY></HTML>",
                l7_nodecall(), node_version(), l7_nodecall());
}

void send_binary(File& file)
{
    const BinaryOutput output;
    std::array<uint8_t, max_info_length> piece;
    while (const size_t size = file.read(piece))
        output.write(text_of(piece).substr(0, size));
}

void send_document(std::string_view request_path)
{
    const std::string_view name = path_base(request_path).empty() ? "index.htm" : path_base(request_path);
    const std::string extension = strlwr(path_ext(name).substr(0, extension_length));
    const auto mime = std::ranges::find(mime_types, extension, &MimeType::extension);
    const std::string path = document_prefix + std::string(name);
    File file = mime != mime_types.end() ? File(path, FileMode::read) : File();
    if (!file)
        return send_not_found();

    httpd_header(mime->type);
    if (mime->type.starts_with("text/"))
        txt_send(path);
    else
        send_binary(file);
}

std::optional<char> escaped_byte(std::string_view text)
{
    const auto is_hex = [](char c) { return is_digit(c) || (to_upper(c) >= 'A' && to_upper(c) <= 'F'); };
    if (text.size() < 3 || text[0] != '%' || !is_hex(text[1]) || !is_hex(text[2]))
        return std::nullopt;
    return static_cast<char>(*parse_number(text.substr(1, 2), 16));
}

std::string decode_command(std::string_view text)
{
    std::string line;
    while (!text.empty()) {
        const auto escaped = escaped_byte(text);
        line += escaped.value_or(text.front() == '&' || text.front() == '+' ? ' ' : text.front());
        text.remove_prefix(escaped ? 3 : 1);
    }
    return line;
}

// The connection drops the eighth bit, so that does not count.
std::string_view html_entity(char c)
{
    switch (c & 0x7F) {
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '&':
        return "&amp;";
    default:
        return {};
    }
}

void send_command_output(user_session& session, std::string_view encoded_line)
{
    httpd_header(html);
    if (!txt_send("cmdtop.htm"))
        user_printf("<HTML> <HEAD> <TITLE>%a</TITLE></HEAD><BODY><PRE>", l7_nodecall());
    session.escape = html_entity;
    cmd_line(decode_command(encoded_line));
    session.escape = nullptr;
    if (!txt_send("cmdbot.htm"))
        user_printf("</PRE></BODY></HTML>");
}

} // namespace

int32_t httpd(Arguments argv)
{
    if (argv.size() == 2 && argv[1].size() > max_prefix_length) {
        user_printf("Prefix too long\n");
        return -1;
    }
    if (argv.size() == 2)
        document_prefix = argv[1];
    return server_daemon(http_service);
}

void httpd_session(user_session& session)
{
    session.notices = NoticePolicy::refuse;
    session.sysop_barred = true;
    start_login_time(session);
    const std::string request = read_request().value_or("");
    start_output_time(session);
    std::string_view words = request;
    if (!equals_nocase(nexttok(words), "get"))
        return;

    const std::string_view path = nexttok(words);
    const bool path_is_cut = is_overlong(request) && words.empty() && (path.empty() || !is_white(request.back()));
    if (path_is_cut)
        send_not_found();
    else if (starts_with_nocase(path, command_directory))
        send_command_output(session, path.substr(command_directory.size()));
    else
        send_document(path);
    // The close would otherwise wait behind an answer that nobody takes.
    user_await_taken(session);
}

void httpd_reset()
{
    document_prefix.clear();
}

} // namespace kelo
