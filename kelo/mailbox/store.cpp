#include "mailbox/store.h"

#include "mailbox/box_config.h"
#include "os/directory.h"
#include "os/random.h"
#include "runtime/file_search.h"
#include "runtime/format.h"
#include "runtime/process.h"
#include "runtime/text.h"

#include <set>

namespace kelo {
namespace {

constexpr std::size_t from_size = 8;
constexpr std::size_t title_length = 29;
constexpr std::size_t to_size = 10;
constexpr std::size_t header_size = from_size + title_length + 1 + to_size;

constexpr std::uint32_t lowest_counter = 20000;
constexpr std::uint32_t lowest_fresh_counter = 0x10000000;
constexpr int index_open_attempts = 1000;

using HeaderRecord = std::array<std::uint8_t, header_size>;

HeaderRecord encode(const msg_header& header)
{
    HeaderRecord record{};
    ByteWriter writer(record);
    writer.text(header.from, from_size);
    writer.text(header.title, title_length, ' ');
    writer.fill(1);
    writer.text(header.to, to_size);
    return record;
}

msg_header decode(const HeaderRecord& record)
{
    ByteReader reader(record);
    msg_header header;
    header.from = reader.text(from_size);
    header.title = reader.text(title_length + 1);
    header.to = reader.text(to_size);
    return header;
}

std::optional<FileStatus> message_status(std::uint32_t number)
{
    const auto status = file_status(message_file_name(number));
    return status && status->regular && status->size >= header_size ? status : std::nullopt;
}

// A message is written under this name and takes its own only once an index names it. So a draft is always a message
// that the box began and did not confirm, or one that a kill caught between its index entry and its renaming.
std::string draft_file_name(std::uint32_t number)
{
    return formatted("%08.8lX.NEW", number);
}

// The numbers of the files whose names `name_of` gives, the lowest first.
template <class NameOf>
std::vector<std::uint32_t> numbered_files(NameOf name_of)
{
    std::vector<std::uint32_t> numbers;
    for (const std::string& name : dir_names(".")) {
        const auto number = parse_number(name.substr(0, name.find('.')), 16);
        if (number && name == name_of(static_cast<std::uint32_t>(*number)))
            numbers.push_back(static_cast<std::uint32_t>(*number));
    }
    std::ranges::sort(numbers);
    return numbers;
}

// The entries of all indexes. Nothing when one of them cannot be read.
std::optional<std::set<std::uint32_t>> indexed_numbers()
{
    std::set<std::uint32_t> numbers;
    for (const find_result& index : findall("*.?RB")) {
        const auto entries = index_read(index.path);
        if (!entries)
            return std::nullopt;
        numbers.insert(entries->begin(), entries->end());
    }
    return numbers;
}

// Ends what a kill left of storing messages: a draft that an index names was confirmed and becomes its message, any
// other is removed. While an index cannot be read, any draft may have been confirmed, so none is removed.
void settle_drafts()
{
    const auto indexed = indexed_numbers();
    for (const std::uint32_t number : numbered_files(draft_file_name)) {
        if (!indexed || indexed->contains(number))
            file_rename(draft_file_name(number), message_file_name(number));
        else
            file_remove(draft_file_name(number));
    }
}

// An index may still name a message that is gone. If a new one took that number, it would appear on a second board,
// whose owner could erase it.
std::uint32_t lowest_number_in_use()
{
    std::uint32_t lowest = box_config.counter;
    for (const std::uint32_t number : message_numbers())
        lowest = std::min(lowest, number);
    for (const find_result& index : findall("*.?RB"))
        for (const std::uint32_t number : index_read(index.path).value_or(msg_index()))
            lowest = std::min(lowest, number);
    return lowest;
}

bool number_taken(std::uint32_t number)
{
    return file_status(message_file_name(number)) || file_status(draft_file_name(number));
}

std::uint32_t next_free_number()
{
    while (number_taken(mbx_next_msgno())) {
    }
    return mbx_counter();
}

IndexAppend append_patiently(std::string_view index_name, std::uint32_t number)
{
    IndexAppend result = index_append(index_name, number);
    for (int attempt = 1; result == IndexAppend::not_opened && attempt < index_open_attempts; ++attempt) {
        task_switch();
        result = index_append(index_name, number);
    }
    return result;
}

} // namespace

void mbx_init()
{
    mbx_cfg_load();
    settle_drafts();
    const std::uint32_t lowest = lowest_number_in_use();
    box_config.counter = lowest > lowest_counter ? lowest - 1 : lowest_fresh_counter + os_random() / 2;
}

std::uint32_t mbx_next_msgno()
{
    return --box_config.counter;
}

std::uint32_t mbx_counter()
{
    return box_config.counter;
}

bool disk_space_ok(std::uint32_t bytes)
{
    return std::uint64_t{diskfree_kb()} * 1024 >= bytes;
}

std::string message_file_name(std::uint32_t number)
{
    return formatted("%08.8lX.BOX", number);
}

std::vector<std::uint32_t> message_numbers()
{
    return numbered_files(message_file_name);
}

std::optional<StoredMessage> message_open(std::uint32_t number)
{
    const auto status = message_status(number);
    if (!status)
        return std::nullopt;
    File file(message_file_name(number), FileMode::read);
    HeaderRecord record;
    if (file.read(record) != record.size())
        return std::nullopt;
    return StoredMessage{decode(record), status->modified, static_cast<std::uint32_t>(status->size - header_size),
                         std::move(file)};
}

bool message_remove(std::uint32_t number)
{
    return file_remove(message_file_name(number));
}

bool index_compact(std::string_view index_name)
{
    auto numbers = index_read(index_name);
    if (!numbers)
        return false;
    const auto dropped = std::erase_if(*numbers, [](std::uint32_t number) { return !message_status(number); });
    return dropped == 0 || index_write(index_name, *numbers);
}

NewMessage::NewMessage(const msg_header& header)
    : number_(next_free_number()), file_(draft_file_name(number_), FileMode::create), pending_(file_)
{
    write(text_of(encode(header)));
}

NewMessage::~NewMessage()
{
    if (pending_)
        file_remove(draft_file_name(number_));
}

void NewMessage::write(std::string_view text)
{
    intact_ = intact_ && file_.write(text);
}

StoreResult NewMessage::commit(std::string_view index_name)
{
    const bool written = intact_ && file_.sync() && file_.close();
    if (!disk_space_ok(disk_margin))
        return StoreResult::disk_full;
    if (!mbx_name_ok(index_name))
        return StoreResult::bad_name;
    if (!written)
        return StoreResult::not_written;

    const IndexAppend result = append_patiently(index_name, number_);
    if (result != IndexAppend::done)
        return result == IndexAppend::not_opened ? StoreResult::index_not_opened : StoreResult::not_written;
    // No other process runs before the renaming, so none finds the entry without its message.
    if (!file_rename(draft_file_name(number_), message_file_name(number_)))
        return StoreResult::not_written;
    pending_ = false;
    return StoreResult::stored;
}

} // namespace kelo
