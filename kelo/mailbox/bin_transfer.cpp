#include "mailbox/bin_transfer.h"

#include "mailbox/checksum.h"
#include "mailbox/raw_input.h"
#include "mailbox/scratch_files.h"
#include "mailbox/store.h"
#include "os/directory.h"
#include "runtime/file_search.h"
#include "runtime/process.h"
#include "runtime/quantity_text.h"
#include "runtime/text.h"
#include "session/session_io.h"

#include <limits>

namespace kelo {
namespace {

constexpr std::string_view header_start = "#BIN#";
constexpr std::string_view crc_start = "#|";
constexpr std::int32_t max_length = std::numeric_limits<std::int32_t>::max() - disk_margin;

using Block = std::array<std::uint8_t, 512>;

std::uint16_t add_to_crc(ByteView bytes, std::uint16_t crc)
{
    for (const std::uint8_t byte : bytes)
        crc = bin_crc16(byte, crc);
    return crc;
}

// Senders put a line end before the header.
std::optional<std::string> read_header_line()
{
    std::optional<std::string> line;
    do
        line = read_raw_line();
    while (line && is_white(line->front()));
    return line;
}

void refuse_for_lack_of_space()
{
    user_printf("#ABORT#\rOut of disk space\r");
}

void receive_into(FileReplacement& upload, std::string_view path, const BinHeader& header)
{
    user_printf("#OK#\r");
    const auto crc = bin_read_data(header.length, [&](std::string_view data, auto) { upload.file().write(data); });
    if (!crc)
        quit_on_lost_input();
    else if (header.crc && header.crc != crc)
        user_printf("#ERROR#%u <> %u\r", *crc, *header.crc);
    else if (!upload_commit(upload, path))
        refuse_for_lack_of_space();
    else
        user_printf("#OK#%u\r", *crc);
}

} // namespace

std::optional<BinHeader> parse_bin_header(std::string_view line)
{
    if (!line.starts_with(header_start) || !line.ends_with('\r'))
        return std::nullopt;
    BinHeader header;
    header.length = leading_number(line.substr(header_start.size()));
    if (const std::size_t position = line.find(crc_start); position != std::string_view::npos)
        header.crc = static_cast<std::uint16_t>(leading_number(line.substr(position + crc_start.size())));
    return header;
}

bool bin_fits(const BinHeader& header)
{
    return header.length > 0 && header.length <= max_length && disk_space_ok(header.length + disk_margin);
}

bool is_bin_ready(std::string_view answer)
{
    return starts_with_nocase(answer, "#OK#");
}

BinSummary bin_summarise(File& file, std::string_view path)
{
    BinSummary summary{.dos_time = dos_datetime(file_status(path).value_or(FileStatus{}).modified)};
    Block block;
    while (const std::size_t count = file.read(block)) {
        summary.length += count;
        summary.crc = add_to_crc(ByteView(block).first(count), summary.crc);
        proc_tick();
    }
    file.seek(0);
    return summary;
}

std::optional<std::uint16_t> bin_read_data(std::uint32_t length, const BinSink& take)
{
    std::uint16_t crc = 0;
    while (length > 0) {
        const auto piece = user_getline_buf();
        if (!piece)
            return std::nullopt;
        const std::string_view data = std::string_view(*piece).substr(0, length);
        take(data, std::string_view(*piece).substr(data.size()));
        crc = add_to_crc(bytes_of(data), crc);
        length -= data.size();
    }
    return crc;
}

void file_send_raw(File& file, std::uint32_t length)
{
    Block block;
    while (const std::size_t count = file.read(ByteSpan(block).first(std::min<std::size_t>(length, block.size())))) {
        std::ranges::for_each(text_of(block).substr(0, count), user_putraw);
        length -= count;
        proc_tick();
    }
}

bool bin_send_file(std::string_view path)
{
    File file(path, FileMode::read);
    if (!file) {
        user_printf("Unable to open '%s'\r", path);
        return false;
    }
    const BinSummary summary = bin_summarise(file, path);
    user_printf("\r#BIN#%ld#|%u#$%LX#%s\r", summary.length, summary.crc, summary.dos_time, path);

    const auto answer = read_raw_line();
    if (!answer) {
        quit_on_lost_input();
        return false;
    }
    if (!is_bin_ready(*answer)) {
        user_printf("\rTransfer aborted.\r");
        return false;
    }
    file_send_raw(file, summary.length);
    user_printf("\rCRC %u\r", summary.crc);
    return true;
}

void mbxcmd_xrbin(std::string_view arguments)
{
    for_each_file(nexttok(arguments), [](const std::string& path) { return bin_send_file(path) ? 0 : -1; });
}

void bin_receive(std::string_view arguments)
{
    const std::string_view path = nexttok(arguments);
    user_printf("Please send binary file '%s'\r", path);
    const auto line = read_header_line();
    if (!line)
        return quit_on_lost_input();
    const auto header = parse_bin_header(*line);
    if (!header || header->length == 0)
        return;
    if (!bin_fits(*header))
        return refuse_for_lack_of_space();

    if (const auto upload = begin_upload(path))
        receive_into(*upload, path, *header);
    else
        user_printf("#ABORT#\rError opening File %s", path);
}

} // namespace kelo
