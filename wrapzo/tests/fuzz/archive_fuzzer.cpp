// Reads, extracts and rewrites whatever claims to be an archive. Nothing may change outside the folders given to it.
#include "tests/support/archive/memory_disk.h"
#include "wrapzo/archive.h"

#include <cstdlib>

using wrapzo::test::disk;

namespace {

constexpr const char* path = "C:\\work\\in\\pack.ach";
constexpr const char* destination = "C:\\work\\out";

void read_everything(CArchive2& archive)
{
    char text[64];
    archive.GetVolumeComment(text, sizeof text);
    archive.GetEntryName(0, text, sizeof text);
    archive.ValidateEntry("*.*");
    archive.ExtractAll(destination, 0);
    archive.ExtractEntry("*.txt", destination, BV_EXTRACT_FLAT);
    archive.SplitSEA(destination, 0);
}

void rewrite(CArchive2& archive)
{
    archive.DeleteEntryFromArchive("a*", 0);
    archive.AddEntryToArchive("C:\\work\\in\\pack2.ach", BV_COMPRESSION_STORED, 0, 0, nullptr);
    archive.CreateSEA("C:\\work\\out\\package.exe", "C:\\work\\in\\pack2.ach", 0);
    archive.MergeArchive(0);
    archive.SplitArchive(300, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    disk = {};
    if (size % 4 == 1)
        disk.use_double_bytes();
    disk.free_kilobytes = 4096;
    disk.put_folder(destination);
    for (const unsigned long mode :
         {BV_ARCHIVE_READ, BV_ARCHIVE_APPEND, BV_ARCHIVE_DELETE, BV_ARCHIVE_PACKAGE, BV_ARCHIVE_VOLUMES}) {
        disk.put(path, input);
        disk.put("C:\\work\\in\\pack2.ach", input);
        CBvArchiveProgress progress;
        CArchive2 archive;
        if (FAILED(archive.Open(path, mode, &progress)))
            break;
        (mode == BV_ARCHIVE_READ ? read_everything : rewrite)(archive);
        archive.Close();
    }
    for (const auto& [name, content] : disk.tree("C:\\")) {
        if (name != "work\\" && !name.starts_with("work\\in\\") && !name.starts_with("work\\out\\"))
            std::abort();
    }
    return 0;
}
