#include "core/wave_file.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace vorezov {
namespace {

constexpr std::uint32_t riff_header_bytes = 12;
constexpr std::uint32_t chunk_header_bytes = 8;
constexpr std::uint32_t format_bytes = 16;
constexpr std::uint32_t pcm_tag = 1;
constexpr std::uint32_t data_id = 0x61746164;

std::filesystem::path native_path(const std::string& path)
{
    return std::u8string(path.begin(), path.end());
}

// Reads little-endian numbers from a stream and knows how much of it is left.
class Reader {
public:
    explicit Reader(std::istream& file) : file_(file)
    {
        file_.seekg(0, std::ios::end);
        left_ = file_.tellg();
        file_.seekg(0);
    }

    bool has(std::int64_t count) const { return file_.good() && count <= left_; }

    std::uint32_t number(int size)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= static_cast<std::uint32_t>(file_.get() & 0xff) << (8 * i);
        left_ -= size;
        return value;
    }

    void skip(std::uint32_t count)
    {
        file_.seekg(count, std::ios::cur);
        left_ -= count;
    }

    // A chunk of odd size should be followed by a zero, but not every program writes it.
    void skip_padding(std::uint32_t chunk_size)
    {
        if (chunk_size % 2 != 0 && has(1) && file_.peek() == 0)
            skip(1);
    }

    bool read(Bytes& bytes)
    {
        return file_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())).good();
    }

private:
    std::istream& file_;
    std::int64_t left_ = 0;
};

std::optional<Error> read_format(Reader& reader, AudioFormat& format)
{
    if (!reader.has(riff_header_bytes + chunk_header_bytes))
        return Error{texts::file_error};
    reader.skip(riff_header_bytes + sizeof data_id);
    const std::uint32_t size = reader.number(4);
    if (size < format_bytes || !reader.has(size))
        return Error{texts::file_error};

    const std::uint8_t tag = reader.number(2);
    format.channels = static_cast<std::uint8_t>(reader.number(2));
    format.rate = reader.number(4);
    format.bytes_per_second = reader.number(4);
    format.block_align = reader.number(2);
    format.bits = reader.number(2);
    reader.skip(size - format_bytes);
    reader.skip_padding(size);

    if (tag != pcm_tag)
        return Error{texts::not_pcm};
    if (format.channels != 1 && format.channels != 2)
        return Error{texts::not_mono_or_stereo};
    if (format.bytes_per_second == 0 || format.bytes_per_second != std::uint64_t{format.rate} * format.block_align)
        return Error{texts::pcm_format_error};
    return std::nullopt;
}

bool read_samples(Reader& reader, Bytes& samples)
{
    while (reader.has(chunk_header_bytes)) {
        const std::uint32_t id = reader.number(4);
        const std::uint32_t size = reader.number(4);
        if (!reader.has(size))
            return false;
        if (id == data_id) {
            if (size > samples.max_size())
                throw std::bad_alloc();
            samples.resize(size);
            return reader.read(samples);
        }
        reader.skip(size);
        reader.skip_padding(size);
    }
    return false;
}

void write_wave(std::ostream& file, const Wave& wave)
{
    const auto put = [&](std::size_t value, int size) {
        for (int i = 0; i < size; ++i)
            file.put(static_cast<char>(value >> (8 * i)));
    };
    file << "RIFF";
    put(sizeof data_id + 2 * chunk_header_bytes + format_bytes + wave.samples.size(), 4);
    file << "WAVEfmt ";
    put(format_bytes, 4);
    put(pcm_tag, 2);
    put(wave.format.channels, 2);
    put(wave.format.rate, 4);
    put(wave.format.bytes_per_second, 4);
    put(wave.format.block_align, 2);
    put(wave.format.bits, 2);
    file << "data";
    put(wave.samples.size(), 4);
    file.write(reinterpret_cast<const char*>(wave.samples.data()), static_cast<std::streamsize>(wave.samples.size()));
}

} // namespace

std::optional<int> open_error(const std::string& path)
{
    if (std::ifstream(native_path(path), std::ios::binary))
        return std::nullopt;
    return errno;
}

std::variant<Wave, Error> read_wave(std::istream& file)
{
    Reader reader(file);
    Wave wave;
    if (const auto error = read_format(reader, wave.format))
        return *error;
    if (!read_samples(reader, wave.samples))
        return Error{texts::file_error};
    return wave;
}

std::variant<Wave, Error> load_wave(const std::string& path)
{
    std::ifstream file(native_path(path), std::ios::binary);
    if (!file)
        return Error{texts::file_error, errno};
    return read_wave(file);
}

std::optional<Error> save_wave(const std::string& path, const Wave& wave)
{
    if (const auto error = open_error(path); error && *error != ENOENT)
        return Error{texts::file_error, error};
    std::ofstream file(native_path(path), std::ios::binary);
    if (!file)
        return Error{texts::write_error, errno};
    write_wave(file, wave);
    file.close();
    if (file)
        return std::nullopt;
    const Error error{texts::write_error, errno};
    std::error_code ignored;
    std::filesystem::remove(native_path(path), ignored);
    return error;
}

} // namespace vorezov
