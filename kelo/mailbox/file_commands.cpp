#include "mailbox/file_commands.h"

#include "command/node_exit.h"
#include "mailbox/raw_input.h"
#include "mailbox/scratch_files.h"
#include "os/directory.h"
#include "runtime/file_search.h"
#include "runtime/path.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "runtime/user.h"
#include "session/text_file.h"

namespace kelo {
namespace {

// False when the input ends before the text does.
bool receive_text(File& file)
{
    TypedText text(TypedText::MarkerCase::any);
    while (const auto piece = text.next()) {
        file.write(strrepl(piece->text, '\r', '\n'));
        if (piece->is_last)
            return true;
    }
    return false;
}

} // namespace

void mbxcmd_xdir(std::string_view arguments)
{
    const std::string_view word = nexttok(arguments);
    const std::string_view pattern = word.empty() ? "*" : word;
    const std::string resolved = path_resolve(cwd_get(), pattern);
    user_printf("\rDirectory (%s)\r\r", resolved);
    for (const find_result& entry : findall(resolved)) {
        user_printf("%c %-15s%10ld %lt\r", entry.directory ? 'd' : '-', entry.name, entry.size, entry.time);
        proc_tick();
    }
    if (const std::int32_t free_kb = disk_free(pattern); free_kb >= 0)
        user_printf("\r%ld KBytes free\r\r", free_kb);
}

void mbxcmd_xedit(std::string_view arguments)
{
    const std::string path = strupr(nexttok(arguments));
    if (path.empty()) {
        user_printf("PSE enter 'xedit <filename>'\r");
        return;
    }
    const auto upload = begin_upload(path);
    if (!upload)
        return report_unwritten(path);

    user_printf("PSE type contents for %s. End with ^Z or ***END\r", path);
    if (!receive_text(upload->file()))
        quit_on_lost_input();
    else if (!upload_commit(*upload, path))
        report_unwritten(path);
    else
        user_printf("\rFile %s stored\r", path);
}

void mbxcmd_xread(std::string_view arguments)
{
    const std::string_view path = nexttok(arguments);
    if (path.empty())
        user_printf("PSE enter 'xread <filename>'\r");
    else if (!txt_send_plain(path))
        user_printf("File %s: open error\r", path);
}

void mbxcmd_xeras(std::string_view arguments)
{
    const std::string_view path = nexttok(arguments);
    if (path.empty())
        user_printf("PSE enter 'xera <filename>'\r");
    else
        user_printf("\rFile %s %serased\r\r", path, file_remove(path) ? "" : "not ");
}

void mbxcmd_xren(std::string_view arguments)
{
    const std::string_view from = nexttok(arguments);
    const std::string_view to = nexttok(arguments);
    if (to.empty())
        user_printf("rename <oldname> <newname>\r");
    else if (!file_rename(from, to))
        user_printf("Rename from '%s' to '%s' failed.\r", from, to);
}

void mbxcmd_xrun(std::string_view arguments)
{
    const std::string_view command_line = arguments;
    const std::string_view program = nexttok(arguments);
    if (File(program, FileMode::read))
        node_exit(command_line);
    user_printf("File %s does not exist\n", program);
}

} // namespace kelo
