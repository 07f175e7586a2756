#include "mailbox/index.h"

#include "os/directory.h"
#include "os/file.h"
#include "runtime/bytes.h"
#include "runtime/format.h"
#include "runtime/path.h"
#include "runtime/state_file.h"
#include "runtime/text.h"

namespace kelo {
namespace {

std::string file_name(std::string_view name, std::string_view extension)
{
    return formatted("%-1.8s.%s", strupr(name), extension);
}

bool exists(std::string_view name)
{
    return mbx_name_ok(name) && file_status(name);
}

std::vector<std::uint8_t> encode(const msg_index& numbers)
{
    std::vector<std::uint8_t> content(numbers.size() * index_entry_size);
    ByteWriter writer(content);
    for (const std::uint32_t number : numbers)
        writer.u32_le(number);
    return content;
}

} // namespace

bool mbx_name_ok(std::string_view name)
{
    return is_file_name_word(name) && name.find_first_of("*?") == std::string_view::npos;
}

std::string board_index_name(std::string_view name)
{
    return file_name(name, "BRB");
}

std::string user_index_name(std::string_view name)
{
    return file_name(name, "URB");
}

bool mbx_is_user(std::string_view name)
{
    return exists(file_name(name, "USR"));
}

bool mbx_is_board(std::string_view name)
{
    return exists(board_index_name(name));
}

std::string mbx_index_for(std::string_view name)
{
    return mbx_is_user(name) ? user_index_name(name) : board_index_name(name);
}

std::optional<std::string> mbx_index_find(std::string_view name)
{
    for (const std::string& index_name : {board_index_name(name), user_index_name(name)})
        if (exists(index_name))
            return index_name;
    return std::nullopt;
}

unsigned mbx_index_count(std::string_view name)
{
    const auto index_name = mbx_index_find(name);
    const auto status = index_name ? file_status(*index_name) : std::nullopt;
    return status ? status->size / index_entry_size : 0;
}

std::optional<msg_index> index_read(std::string_view index_name)
{
    const auto status = mbx_name_ok(index_name) ? file_status(index_name) : std::nullopt;
    const auto content = status ? file_read(index_name, status->size) : std::nullopt;
    if (!content || content->size() != status->size)
        return std::nullopt;

    msg_index numbers(content->size() / index_entry_size);
    ByteReader reader(*content);
    for (std::uint32_t& number : numbers)
        number = reader.u32_le();
    return numbers;
}

bool index_write(std::string_view index_name, const msg_index& numbers)
{
    return state_save(index_name, encode(numbers));
}

IndexAppend index_append(std::string_view index_name, std::uint32_t number)
{
    const bool is_new = !file_status(index_name);
    File file(index_name, is_new ? FileMode::create : FileMode::update);
    if (!file)
        return IndexAppend::not_opened;

    // The remains of an entry that was cut short are overwritten, or every later one would be out of step.
    const std::uint32_t size = file.size();
    if (file.seek(size - size % index_entry_size) && file.write(encode({number})) && file.sync() && file.close())
        return IndexAppend::done;
    if (is_new)
        file_remove(index_name);
    return IndexAppend::not_written;
}

} // namespace kelo
