#include "daemons/copy.h"

#include "mailbox/scratch_files.h"
#include "os/directory.h"
#include "runtime/file_search.h"
#include "runtime/path.h"
#include "runtime/process.h"
#include "runtime/user.h"

namespace kelo {
namespace {

constexpr std::size_t block_size = 4096;

bool copy_blocks(File& from, File& to)
{
    std::array<std::uint8_t, block_size> block;
    while (const std::size_t count = from.read(block)) {
        if (!to.write(ByteView(block).first(count)))
            return false;
        task_switch();
    }
    return true;
}

bool copy_file(const std::string& source, std::string target)
{
    user_printf("%s\n", source);
    if (path_separators.find(target.back()) != std::string_view::npos)
        target += path_base(source);

    File original(source, FileMode::read);
    if (!original) {
        user_printf("Fehler beim Oeffnen von '%s' (rb)\n", source);
        return false;
    }
    const auto copy = real_path(source) != real_path(target) ? begin_upload(target) : nullptr;
    if (!copy) {
        user_printf("Fehler beim Oeffnen von '%s' (wb)\n", target);
        return false;
    }
    if (!copy_blocks(original, copy->file()) || !copy->commit()) {
        user_printf("Disk Full\n");
        return false;
    }
    return true;
}

} // namespace

int32_t xcmd_cp(Arguments argv)
{
    if (argv.size() < 3)
        return 0;
    const auto copy_match = [&](const std::string& path) { return copy_file(path, std::string(argv.back())) ? 0 : -1; };
    for (const std::string_view pattern : argv.subspan(1, argv.size() - 2))
        if (for_each_file(pattern, copy_match) != 0)
            break;
    return 0;
}

} // namespace kelo
