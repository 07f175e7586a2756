#include "mailbox/scratch_files.h"

#include "os/directory.h"
#include "runtime/file_search.h"
#include "runtime/format.h"
#include "runtime/state_file.h"
#include "runtime/user.h"

namespace kelo {

std::string mbx_tmpname()
{
    static std::uint16_t counter = 0;
    return formatted("%04.4X.TMP", counter++);
}

std::unique_ptr<FileReplacement> begin_upload(std::string_view path)
{
    const auto status = file_status(path);
    if (path.empty() || (status && !status->regular))
        return nullptr;
    auto upload = std::make_unique<FileReplacement>(path, mbx_tmpname());
    return upload->file() ? std::move(upload) : nullptr;
}

bool upload_commit(FileReplacement& upload, std::string_view path)
{
    if (upload.commit())
        return true;
    state_unsaved_log(path);
    return false;
}

void report_unwritten(std::string_view path)
{
    user_printf("error opening file '%s'\r", path);
}

void file_remove_all(std::string_view pattern)
{
    for (const find_result& match : findall(pattern))
        file_remove(match.path);
}

} // namespace kelo
