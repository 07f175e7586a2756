#include "session/text_file.h"

#include "ax25/port_record.h"
#include "command/system_info.h"
#include "os/clock.h"
#include "os/file.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "session/session_io.h"

#include <utility>

namespace kelo {
namespace {

constexpr int end_of_file = -1;
constexpr std::size_t max_include_name_length = 39;
constexpr int max_include_depth = 8;

// Output without line-end conversion. Without a user it is gathered, so as not to make a message of every character.
class RawOutput {
public:
    RawOutput() = default;
    RawOutput(const RawOutput&) = delete;
    RawOutput& operator=(const RawOutput&) = delete;
    ~RawOutput() { user_print(gathered_); }

    void put(char c)
    {
        if (user_putraw(c))
            return;
        gathered_ += c;
        if (c == '\r' || gathered_.size() == max_info_length)
            user_print(std::exchange(gathered_, {}));
    }

    void put(std::string_view text)
    {
        for (const char c : text)
            put(c);
    }

private:
    std::string gathered_;
};

std::string version_text()
{
    return formatted("%d.%02d", sysinfo().node.whole(), sysinfo().node.fraction());
}

std::string port_name(const user_session& user)
{
    const l2_portrec* port = l2_port(l7_port(user.handle));
    return port ? formatted("%s", port->name) : "";
}

std::optional<std::string> user_macro(const user_session& user, char letter)
{
    switch (letter) {
    case '%':
        return "%";
    case '_':
        return "\r\n";
    case 'C':
        return user.calltext;
    case 'N':
        return user.usr.name.empty() ? user.calltext : user.usr.name;
    case 'c':
        return formatted("%a", user.call);
    case 'D':
        return formatted("%-8.8lt", os_time());
    case 'd':
        return formatted("%-8.8lT", os_time());
    case 'T':
        return formatted("%t", os_time());
    case 't':
        return formatted("%T", os_time());
    case 'P':
        return user_portinfo(user);
    case 'p':
        return port_name(user);
    case 'y':
        return formatted("%a", l7_nodecall());
    case 'Y':
        return formatted("%la", l7_nodecall());
    case 'V':
        return version_text();
    case 'v':
        return node_version_line();
    default:
        return std::nullopt;
    }
}

// The text of the macro '%' `letter`; one that is unknown, or any without a user, stands for itself.
std::string txt_macro(char letter)
{
    const user_session* user = proc_session();
    return (user ? user_macro(*user, letter) : std::nullopt).value_or(std::string{'%', letter});
}

// The name behind "%F". Nothing when its closing '%' does not come in time.
std::optional<std::string> read_include_name(File& file)
{
    std::string name;
    for (int c = file.get(); c != end_of_file; c = file.get()) {
        if (c == '%')
            return name;
        if (name.size() == max_include_name_length)
            break;
        name += static_cast<char>(c);
    }
    return std::nullopt;
}

bool send_expanded(RawOutput& output, std::string_view path, int depth);

void send_directive(RawOutput& output, File& file, char introducer, int depth)
{
    const int letter = file.get();
    if (letter == end_of_file)
        return output.put(introducer);
    if (introducer == '\\')
        return output.put(escchar(static_cast<char>(letter)));
    if (letter != 'F')
        return output.put(txt_macro(static_cast<char>(letter)));
    if (const auto name = read_include_name(file); name && depth < max_include_depth)
        send_expanded(output, *name, depth + 1);
}

bool send_expanded(RawOutput& output, std::string_view path, int depth)
{
    File file(path, FileMode::read);
    if (!file)
        return false;
    proc_tick();
    for (int c = file.get(); c != end_of_file; c = file.get()) {
        if (c == '%' || c == '\\')
            send_directive(output, file, static_cast<char>(c), depth);
        else if (c != '\r')
            output.put(c == '\n' ? '\r' : static_cast<char>(c));
    }
    return true;
}

} // namespace

bool txt_send(std::string_view path)
{
    RawOutput output;
    return send_expanded(output, path, 0);
}

bool txt_send_plain(std::string_view path)
{
    File file(path, FileMode::read);
    if (!file)
        return false;
    RawOutput output;
    for (int c = file.get(); c != end_of_file; c = file.get())
        output.put(c == '\n' ? '\r' : static_cast<char>(c));
    return true;
}

std::string node_version_line()
{
    return formatted("KELO/%s V%s", sysinfo().platform, version_text());
}

void txt_send_prompt(std::string_view prompt)
{
    RawOutput output;
    for (std::size_t i = 0; i < prompt.size(); ++i) {
        const bool last = i + 1 == prompt.size();
        if (prompt[i] == '%' && !last)
            output.put(txt_macro(prompt[++i]));
        else if (prompt[i] == '\\' && !last)
            output.put(escchar(prompt[++i]));
        else
            output.put(prompt[i]);
    }
}

} // namespace kelo
