#include "command/help.h"

#include "command/module.h"
#include "command/topic_file.h"
#include "runtime/file_search.h"
#include "runtime/path.h"
#include "runtime/text.h"
#include "runtime/user.h"

namespace kelo {
namespace {

void list_base_names(std::string_view pattern)
{
    for (const find_result& file : findall(pattern))
        user_printf("%s ", file.name.substr(0, file.name.find('.')));
}

void list_commands()
{
    user_printf("%-8s : %s\r", "command", "description\r");
    cmdtab_list(command_hooks.node_commands);
    plug_help();

    user_printf("\rExternal :\r");
    if (user_is_sysop())
        list_base_names("*.XTS");
    for (const std::string_view pattern : {"*.XTP", "*.INF", "*.MAC"})
        list_base_names(pattern);
    user_printf("\r\rFor more details type 'help <command>'.\r");
}

} // namespace

void cmd_help(std::string_view arguments)
{
    if (arguments.empty()) {
        if (!command_hooks.send_text("HELP.TXT"))
            list_commands();
        return;
    }
    const std::string_view topic = path_base(nexttok(arguments));
    const std::optional<std::string> file = find_topic_file(topic, "HLT");
    if (!file || !command_hooks.send_text(*file))
        user_printf("Sorry, no more info for '%s'.\r", topic);
}

} // namespace kelo
