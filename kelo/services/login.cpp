#include "services/login.h"

#include "os/error.h"
#include "os/file.h"
#include "runtime/text.h"
#include "runtime/user.h"

#include <cerrno>

namespace kelo {
namespace {

constexpr size_t min_call_length = 3;
constexpr size_t max_line_length = 80;
constexpr std::string_view no_password = "-";

// The one comparison of every login. A line without a password opens for nobody, and a password counts only as it
// stands, without a blank more or less.
bool password_opens(std::string_view listed, std::string_view given)
{
    return !listed.empty() && given == listed;
}

// The word behind the password on the first line that has this call and password.
std::optional<std::string> find_entry(File& file, const ax25_addr& call, std::string_view password)
{
    while (const auto line = file_gets(file, max_line_length)) {
        std::string_view words = *line;
        const std::string_view listed = nexttok(words);
        if (!listed.empty() && ax25_cmpcall(ax25_aton(listed), call) && password_opens(nexttok(words), password))
            return std::string(nexttok(words));
    }
    return std::nullopt;
}

} // namespace

bool telnetd_call_ok(const ax25_addr& call)
{
    const std::string text(ax25_ntoa_call(call).view());
    return text.size() >= min_call_length && is_plain_call(text) && text == strupr(text) &&
           std::ranges::any_of(text, is_digit) && std::ranges::any_of(text, is_letter);
}

bool telnetd_login_ok(const ax25_addr& call, std::string_view password)
{
    File file("teluser.net", FileMode::read);
    if (!file)
        return os_errno() == ENOENT;
    return find_entry(file, call, password).has_value();
}

bool telnetd_login_open(const ax25_addr& call)
{
    return telnetd_login_ok(call, no_password);
}

Admission telnetd_admission(const ax25_addr& call, std::string_view password)
{
    if (telnetd_login_open(call))
        return Admission::without_password;
    return telnetd_login_ok(call, password) ? Admission::by_password : Admission::refused;
}

FtpLogin ftpd_login(const ax25_addr& call, std::string_view password)
{
    File file("ftpuser.net", FileMode::read);
    const auto remark = find_entry(file, call, password);
    if (!remark)
        return FtpLogin::refused;
    return remark->starts_with('!') ? FtpLogin::accepted_quietly : FtpLogin::accepted;
}

} // namespace kelo
