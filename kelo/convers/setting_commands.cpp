#include "convers/setting_commands.h"

#include "convers/events.h"
#include "convers/output.h"
#include "convers/personal_file.h"
#include "convers/state.h"

namespace kelo {
namespace {

void report_mode(cvs_conn& user, std::string_view mode, bool enabled)
{
    cvs_printf(user, "*** %s mode %sabled\r", mode, enabled ? "en" : "dis");
}

// Returns the names that were to be added.
std::vector<std::string> edit_list(NameList& list, CvsScanner words)
{
    std::vector<std::string> added;
    bool adding = true;
    while (!words.at_end()) {
        std::string_view word = words.typed_word();
        for (; word.starts_with('+') || word.starts_with('-'); word.remove_prefix(1))
            adding = word.starts_with('+');
        const std::string name = CvsScanner(word).name();
        if (name.empty() || name == cvs_server_name)
            continue;
        list.remove(name);
        if (adding) {
            list.add(name);
            added.push_back(name);
        }
    }
    return added;
}

} // namespace

Ending cvs_cmd_away(cvs_conn& user, CvsScanner arguments)
{
    if (arguments.at_end() && user.away.empty()) {
        cvs_stamped(user, "Actually you were marked as being here :-)\r");
        return Ending::prompt;
    }
    send_away(&user, {user.name, user.host}, cvs_now, arguments.text());
    cvs_stamped(user, "You are %smarked as being away.\r", user.away.empty() ? "no longer " : "");
    return Ending::prompt;
}

Ending cvs_cmd_personal(cvs_conn& user, CvsScanner arguments)
{
    const std::string_view text = arguments.text().substr(0, cvs_max_text);
    if (text.empty() && user.personal.empty()) {
        cvs_append(user, "*** No personal text to save.\r");
        return Ending::prompt;
    }
    if (!text.empty()) {
        user.personal = is_personal_text(text) ? text : "";
        user.lastact = cvs_now;
        send_personal(&user, {user.name, user.host}, user.channel, user.personal, user.logintime);
        cvs_stamped(user, "Personal text %s.\r", user.personal.empty() ? "deleted" : "and data set");
    }
    // What is set lasts for this visit in any case; the next one gets only what was saved.
    const bool saved = prs_store(user);
    if (text.empty() || !saved)
        cvs_stamped(user, "Personal text and data %s.\r", saved ? "saved" : "not saved");
    return Ending::prompt;
}

Ending cvs_cmd_filter(cvs_conn& user, CvsScanner arguments)
{
    if (arguments.at_end())
        cvs_stamped(user, "You filter the messages of the following users:\r%s\r", user.filter.text());
    edit_list(user.filter, arguments);
    return Ending::prompt;
}

Ending cvs_cmd_notify(cvs_conn& user, CvsScanner arguments)
{
    if (arguments.at_end())
        cvs_stamped(user, "You are notified if one of the following users sign on/off:\r%s\r", user.notify.text());
    for (const std::string& name : edit_list(user.notify, arguments))
        if (cvs_find_user(name))
            cvs_printf(user, "*** %s is online.\r", name);
    return Ending::prompt;
}

Ending cvs_cmd_charset(cvs_conn& user, CvsScanner arguments)
{
    if (arguments.at_end()) {
        cvs_printf(user, "*** Charset in/out is %s/%s.\r", charset_name(user.cs_in), charset_name(user.cs_out));
        return Ending::prompt;
    }
    const std::string in_name = arguments.word();
    const std::string out_name = arguments.at_end() ? in_name : arguments.word();
    const std::optional<Charset> in = charset_code(in_name);
    const std::optional<Charset> out = charset_code(out_name);
    if (!in || !out) {
        cvs_printf(user, "Unknown charset: '%s'.  You may use one of them:\r%s***\r", in ? out_name : in_name,
                   charset_list());
        return Ending::prompt;
    }
    user.cs_in = *in;
    user.cs_out = *out;
    cvs_printf(user, "*** Charset in/out set to %s/%s.\r", charset_name(*in), charset_name(*out));
    return Ending::prompt;
}

Ending cvs_cmd_prompt(cvs_conn& user, CvsScanner arguments)
{
    const std::string_view characters = arguments.typed_word();
    const auto character = [&](std::size_t index) { return index < characters.size() ? characters[index] : '\0'; };
    user.qprompt = character(0);
    user.prompt = character(1);
    user.lead2 = character(2);
    user.lead1 = character(3);
    if (user.lead2 == '\b' && user.lead1 == 0)
        std::swap(user.lead1, user.lead2);
    report_mode(user, "Prompting", !characters.empty());
    return Ending::prompt;
}

Ending cvs_cmd_width(cvs_conn& user, CvsScanner arguments)
{
    if (arguments.at_end()) {
        cvs_printf(user, "*** Current screen width is %d\r", user.width);
    } else if (const unsigned width = arguments.number(); width < cvs_min_width || width > cvs_max_width) {
        cvs_printf(user, "*** Range %d to %d\r", cvs_min_width, cvs_max_width);
    } else {
        user.width = width;
        cvs_printf(user, "*** Screen width set to %d\r", width);
    }
    return Ending::prompt;
}

Ending cvs_cmd_beep(cvs_conn& user, CvsScanner)
{
    user.lead2 = user.lead2 == '\a' ? '\0' : '\a';
    report_mode(user, "Beep", user.lead2 != 0);
    return Ending::prompt;
}

Ending cvs_cmd_verbose(cvs_conn& user, CvsScanner)
{
    user.verbose = !user.verbose;
    report_mode(user, "Verbose", user.verbose);
    return Ending::prompt;
}

} // namespace kelo
