#include "payload/inflate_stream.h"

#define ZLIB_CONST
#include <zlib.h>

namespace vemsetup {

std::optional<InflateStream> InflateStream::create()
{
    auto stream = std::make_unique<z_stream>();
    if (inflateInit2(stream.get(), -MAX_WBITS) != Z_OK)
        return std::nullopt;
    return InflateStream(stream.release());
}

void InflateStream::Release::operator()(z_stream_s* stream) const
{
    inflateEnd(stream);
    delete stream;
}

InflateStream::Progress InflateStream::feed(Bytes input, std::span<std::uint8_t> output)
{
    if (!input.empty()) {
        stream_->next_in = input.data();
        stream_->avail_in = static_cast<uInt>(input.size());
    }
    const auto produced = run(output, Z_NO_FLUSH);
    if (!produced)
        return {Status::error, 0};
    return {ended_ || stream_->avail_in == 0 ? Status::done : Status::output_full, *produced};
}

InflateStream::Progress InflateStream::finish(std::span<std::uint8_t> output)
{
    const auto produced = run(output, Z_FINISH);
    if (!produced || (!ended_ && *produced < output.size()))
        return {Status::error, 0};
    return {ended_ ? Status::done : Status::output_full, *produced};
}

std::optional<std::size_t> InflateStream::run(std::span<std::uint8_t> output, int flush)
{
    if (ended_)
        return 0;

    // zlib refuses a null window even when it is empty, yet needs no room to read the end of the data.
    std::uint8_t nowhere = 0;
    stream_->next_out = output.empty() ? &nowhere : output.data();
    stream_->avail_out = static_cast<uInt>(output.size());
    const int result = inflate(stream_.get(), flush);
    stream_->next_out = nullptr;

    // Z_BUF_ERROR only says that input or room ran out; the callers see which from the counts.
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
        return std::nullopt;
    ended_ = result == Z_STREAM_END;
    const std::size_t produced = output.size() - stream_->avail_out;
    crc_ = crc32_of(output.first(produced), crc_);
    return produced;
}

std::uint32_t crc32_of(Bytes bytes, std::uint32_t crc)
{
    // Given a null pointer, zlib would start the sum afresh.
    if (bytes.empty())
        return crc;
    return static_cast<std::uint32_t>(crc32(crc, bytes.data(), static_cast<uInt>(bytes.size())));
}

} // namespace vemsetup
