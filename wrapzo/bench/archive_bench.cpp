// The archive engine against zlib alone, on a disk in memory, so that no waiting for a real one hides the engine's
// share.
#include "runners/benchmark.h"
#include "tests/support/archive/memory_disk.h"
#include "wrapzo/archive.h"

#include <cstdlib>
#include <random>

#include <sys/resource.h>
#include <zlib.h>

using wrapzo::Bytes;
using wrapzo::test::disk;

namespace {

constexpr int level = 6;

void require(bool has_worked)
{
    if (!has_worked)
        std::abort();
}

void pack(const char* what)
{
    CBvArchiveProgress progress;
    CArchive2 archive;
    archive.Open("pack.ach", BV_ARCHIVE_CREATE, &progress);
    require(archive.AddEntryToArchive(what, BV_COMPRESSION_DEFLATE, level, 0, nullptr) == S_OK &&
            archive.Close() == S_OK);
}

void extract()
{
    CBvArchiveProgress progress;
    CArchive2 archive;
    archive.Open("pack.ach", BV_ARCHIVE_READ, &progress);
    require(archive.ExtractAll("out", 0) == S_OK);
}

// Words of a small vocabulary, which deflate to about a third.
std::string prose(std::size_t size)
{
    std::minstd_rand random;
    std::vector<std::string> words(2000);
    for (std::string& word : words)
        std::generate_n(std::back_inserter(word), 2 + random() % 8, [&] { return 'a' + random() % 26; });
    std::string text;
    while (text.size() < size)
        text += words[random() % words.size()] + ' ';
    return text;
}

// One call of deflate or inflate over all of the input, and the CRC of both sides. Returns the output's size.
std::size_t run_zlib(bool is_packing, std::span<std::uint8_t> input, Bytes& output)
{
    z_stream stream{.next_in = input.data(),
                    .avail_in = static_cast<uInt>(input.size()),
                    .next_out = output.data(),
                    .avail_out = static_cast<uInt>(output.size())};
    is_packing ? deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, 0) : inflateInit2(&stream, -MAX_WBITS);
    require((is_packing ? deflate : inflate)(&stream, Z_FINISH) == Z_STREAM_END);
    (is_packing ? deflateEnd : inflateEnd)(&stream);
    require(crc32(0, input.data(), input.size()) != crc32(0, output.data(), stream.total_out));
    return stream.total_out;
}

// Takes turns, so that a busy machine slows both alike.
template <typename Measured, typename Reference>
void compare(const char* what, Measured measured, Reference reference, double limit)
{
    double ours = 1e9;
    double theirs = 1e9;
    for (int round = 0; round < 9; ++round) {
        ours = std::min(ours, benchmark::best_seconds(measured, 1));
        theirs = std::min(theirs, benchmark::best_seconds(reference, 1));
    }
    benchmark::report(what, 1000 * ours, 1000 * theirs, "ms", limit);
}

void measure_memory()
{
    constexpr std::uint64_t gigabyte = 1 << 30;
    disk.put("huge").blank_size = gigabyte;
    disk.put("out\\huge").blank_size = 0;
    pack("huge");
    extract();
    require(disk.find("out\\huge")->blank_size == gigabyte);
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    benchmark::report("wrapzo: peak memory for a file of 1 GB / 16 MB", usage.ru_maxrss / 1024.0, 16, "MB", 1.0);
}

void measure_speed()
{
    disk = {};
    Bytes& text = disk.put("text", prose(8 << 20)).bytes;
    disk.put("out\\text").blank_size = 0;
    Bytes packed(text.size());
    Bytes unpacked(text.size());
    std::size_t size = 0;
    compare(
        "wrapzo: packing 8 MB / zlib alone", [] { pack("text"); }, [&] { size = run_zlib(true, text, packed); }, 1.15);
    compare(
        "wrapzo: extracting 8 MB / zlib alone", extract, [&] { run_zlib(false, {packed.data(), size}, unpacked); },
        1.15);
}

// Packs, appends to and extracts a folder.
void handle_entries(const char* folder)
{
    pack(folder);
    CArchive2 archive;
    archive.Open("pack.ach", BV_ARCHIVE_APPEND, nullptr);
    require(archive.AddEntryToArchive(folder, BV_COMPRESSION_STORED, 0, 0, nullptr) == S_OK && archive.Close() == S_OK);
    extract();
}

void measure_entries()
{
    disk = {};
    disk.put_folder("out");
    for (int number = 0; number < 10'000; ++number) {
        disk.put("many\\" + std::to_string(number), "some content");
        disk.put("few\\" + std::to_string(number % 1000), "some content");
    }
    const auto ten_times_few = [] {
        for (int round = 0; round < 10; ++round)
            handle_entries("few");
    };
    compare("wrapzo: 10,000 entries / 10 times 1,000", [] { handle_entries("many"); }, ten_times_few, 1.25);
}

} // namespace

int main()
{
    measure_memory();
    measure_speed();
    measure_entries();
}
