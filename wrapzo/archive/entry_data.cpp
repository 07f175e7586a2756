#include "archive/entry_data.h"

#include "wrapzo/archive.h"

#include <zlib.h>

namespace wrapzo {
namespace {

using BlockView = std::span<std::uint8_t>;

constexpr int raw_window_bits = -MAX_WBITS;
constexpr int memory_level = 8;

struct Tally {
    std::uint32_t crc = 0;
    std::uint64_t size = 0;

    void add(BlockView block)
    {
        crc = crc32(crc, block.data(), block.size());
        size += block.size();
    }
};

// What has passed on either side of zlib.
struct Transfer {
    Tally stored;
    Tally content;
};

// Ending a stream that never started is harmless.
template <auto end>
struct ZlibStream : z_stream {
    ZlibStream() : z_stream{} {}
    ZlibStream(const ZlibStream&) = delete;
    ZlibStream& operator=(const ZlibStream&) = delete;
    ~ZlibStream() { end(this); }

    // Runs `step` over all of `input` and hands each piece of output to `write`. Sets `ended` at the stream's end.
    template <typename Write>
    HRESULT run(decltype(deflate) step, int flush, BlockView input, BlockView output, Write write)
    {
        next_in = input.data();
        avail_in = input.size();
        do {
            next_out = output.data();
            avail_out = output.size();
            const int status = step(this, flush);
            ended = status == Z_STREAM_END;
            broken = !ended && status != Z_OK && status != Z_BUF_ERROR;
            if (broken)
                return BV_E_FILE_WRITE;
            if (const HRESULT result =
                    avail_out < output.size() ? write(output.first(output.size() - avail_out)) : S_OK;
                FAILED(result))
                return result;
        } while (!ended && (avail_out == 0 || avail_in > 0));
        return S_OK;
    }

    bool ended = false;
    bool broken = false;
};

// Reads the file that is being added, and hands each block to `take`.
template <typename Take>
HRESULT read_content(const platform::File& file, std::uint64_t size, Tally& content, const Reporter& reporter,
                     const char* context, Take take)
{
    const BlockBuffer buffer(size);
    HRESULT result = S_OK;
    while (SUCCEEDED(result) && content.size < size) {
        const BlockView block = buffer.next(size - content.size);
        if (!file.read(content.size, block))
            return reporter.fail(fault::cannot_read, context);
        content.add(block);
        if (SUCCEEDED(result = take(block)) && SUCCEEDED(result = reporter.check()))
            result = reporter.count(block.size());
    }
    return result;
}

HRESULT NoCompressFile(const CentralDirectoryRecord& entry, const platform::File& file, OutputFile& out,
                       Transfer& transfer, const Reporter& reporter)
{
    constexpr const char* context = "NoCompressFile";
    const HRESULT result = read_content(file, entry.size, transfer.content, reporter, context, [&](BlockView block) {
        return out.append(block) ? S_OK : reporter.fail(fault::cannot_write, context);
    });
    transfer.stored = transfer.content;
    return result;
}

HRESULT CompressZipFile(const CentralDirectoryRecord& entry, const platform::File& file, OutputFile& out,
                        Transfer& transfer, const Reporter& reporter)
{
    constexpr const char* context = "CompressZipFile";
    ZlibStream<deflateEnd> zlib;
    if (deflateInit2(&zlib, static_cast<int>(entry.level), Z_DEFLATED, raw_window_bits, memory_level,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return reporter.fail(fault::no_memory, context);
    const BlockBuffer output(compressBound(std::min<std::uint64_t>(entry.size, block_bytes)));
    const auto write = [&](BlockView block) {
        transfer.stored.add(block);
        return out.append(block) ? S_OK : reporter.fail(fault::cannot_write, context);
    };
    const HRESULT result = read_content(file, entry.size, transfer.content, reporter, context, [&](BlockView block) {
        return zlib.run(deflate, transfer.content.size < entry.size ? Z_NO_FLUSH : Z_FINISH, block, output.next(),
                        write);
    });
    return zlib.broken ? reporter.fail(fault::cannot_write, context) : result;
}

// Reads `size` bytes of an entry's data, and hands each block to `take` for as long as that answers S_OK.
template <typename Take>
HRESULT read_stored(const CentralDirectoryRecord& entry, std::uint64_t size, EntryStream& in, Tally& stored,
                    const char* context, Take take)
{
    const BlockBuffer buffer(size);
    HRESULT result = S_OK;
    while (result == S_OK && stored.size < size) {
        const BlockView block = buffer.next(size - stored.size);
        if (FAILED(result = in.read(entry.data_offset() + stored.size, block, context)))
            return result;
        stored.add(block);
        result = take(block);
    }
    return FAILED(result) ? result : S_OK;
}

constexpr const char* stored_context = "ExtractInternalNoCompression";
constexpr const char* deflated_context = "ExtractInternalZipCompression";

HRESULT ExtractInternalNoCompression(const CentralDirectoryRecord& entry, EntryStream& in, OutputFile& out,
                                     Transfer& transfer, const Reporter& reporter)
{
    const HRESULT result = read_stored(entry, entry.size, in, transfer.stored, stored_context, [&](BlockView block) {
        return out.append(block) ? reporter.advance(block.size()) : reporter.fail(fault::cannot_write, stored_context);
    });
    transfer.content = transfer.stored;
    return result;
}

HRESULT ExtractInternalZipCompression(const CentralDirectoryRecord& entry, EntryStream& in, OutputFile& out,
                                      Transfer& transfer, const Reporter& reporter)
{
    constexpr const char* context = deflated_context;
    if (entry.stored_size == 0)
        return S_OK;
    ZlibStream<inflateEnd> zlib;
    if (inflateInit2(&zlib, raw_window_bits) != Z_OK)
        return reporter.fail(fault::no_memory, context);
    const BlockBuffer output(add_sizes(entry.size, 1));
    const auto write = [&](BlockView block) {
        if (block.size() > entry.size - transfer.content.size)
            return reporter.fail(fault::corrupt, context);
        transfer.content.add(block);
        return out.append(block) ? reporter.advance(block.size()) : reporter.fail(fault::cannot_write, context);
    };
    const HRESULT result = read_stored(entry, entry.stored_size, in, transfer.stored, context, [&](BlockView block) {
        const HRESULT written = zlib.run(inflate, Z_NO_FLUSH, block, output.next(), write);
        return written == S_OK && zlib.ended ? S_FALSE : written;
    });
    if (zlib.broken)
        return reporter.fail(fault::cannot_write, context);
    if (FAILED(result))
        return result;
    return zlib.ended ? reporter.count(entry.size - transfer.content.size) : reporter.fail(fault::cannot_read, context);
}

} // namespace

bool is_known_compression(std::uint32_t compression)
{
    return compression == BV_COMPRESSION_STORED || compression == BV_COMPRESSION_DEFLATE;
}

HRESULT pack_data(CentralDirectoryRecord& entry, const platform::File& file, OutputFile& out, const Reporter& reporter)
{
    const bool is_stored = entry.compression == BV_COMPRESSION_STORED || entry.size == 0;
    Transfer transfer;
    reporter.notify(BV_NOTIFY_ADDING, entry.name);
    const HRESULT result = (is_stored ? NoCompressFile : CompressZipFile)(entry, file, out, transfer, reporter);
    reporter.notify(BV_NOTIFY_ENTRY_DONE);
    entry.content_crc = transfer.content.crc;
    entry.stored_crc = transfer.stored.crc;
    entry.stored_size = transfer.stored.size;
    return result;
}

HRESULT unpack_data(const CentralDirectoryRecord& entry, EntryStream& in, const std::string& target,
                    const Reporter& reporter)
{
    const bool is_stored = entry.compression == BV_COMPRESSION_STORED;
    const char* const context = is_stored ? stored_context : deflated_context;
    OutputFile out(target, OutputFile::Unfinished::stays);
    if (!out)
        return reporter.fail(fault::cannot_create, context);
    Transfer transfer;
    reporter.notify(BV_NOTIFY_EXTRACTING, entry.name);
    const HRESULT result =
        (is_stored ? ExtractInternalNoCompression : ExtractInternalZipCompression)(entry, in, out, transfer, reporter);
    reporter.notify(BV_NOTIFY_ENTRY_DONE);
    if (FAILED(result))
        return result;
    out.close(platform::FileTimes{entry.time, entry.time, entry.time}, entry.attributes);
    if (transfer.content.crc != entry.content_crc || transfer.stored.crc != entry.stored_crc)
        return reporter.fail(fault::corrupt, context);
    return S_OK;
}

HRESULT ValidateEntryData(const CentralDirectoryRecord& entry, EntryStream& in, const Reporter& reporter)
{
    constexpr const char* context = "ValidateEntryData";
    Tally stored;
    reporter.notify(BV_NOTIFY_VALIDATING, entry.name);
    const HRESULT result = read_stored(entry, entry.stored_size, in, stored, context,
                                       [&](BlockView block) { return reporter.advance(block.size()); });
    reporter.notify(BV_NOTIFY_ENTRY_DONE);
    return SUCCEEDED(result) && stored.crc != entry.stored_crc ? reporter.fail(fault::corrupt, context) : result;
}

} // namespace wrapzo
