// Space on volumes, and sizes as text.
#include "kernel/files.h"

#include "kernel/format.h"
#include "kernel/handles.h"
#include "kernel/kernel_strings.h"
#include "kernel/portable/path_text.h"
#include "wrapzo/file_dialogs.h"
#include "wrapzo/paths.h"

#include <algorithm>
#include <optional>

namespace wrapzo {
namespace {

constexpr DWORD unknown_space = MAXDWORD;

struct Space {
    ULONGLONG available;
    ULONGLONG total;
};

std::optional<Space> space_from_clusters(const char* root)
{
    DWORD sectors_per_cluster = 0;
    DWORD bytes_per_sector = 0;
    DWORD free_clusters = 0;
    DWORD clusters = 0;
    if (!GetDiskFreeSpaceA(root, &sectors_per_cluster, &bytes_per_sector, &free_clusters, &clusters))
        return std::nullopt;
    const ULONGLONG cluster_bytes = ULONGLONG{sectors_per_cluster} * bytes_per_sector;
    return Space{free_clusters * cluster_bytes, clusters * cluster_bytes};
}

std::optional<Space> query_space(const char* path, const char* root)
{
    static auto* const get_space =
        find_function<decltype(GetDiskFreeSpaceExA)>(GetModuleHandleA("KERNEL32"), "GetDiskFreeSpaceExA");
    if (!get_space)
        return space_from_clusters(root);
    const Path folder({path, BvGetFileNamePtrA(path)});
    ULARGE_INTEGER available;
    ULARGE_INTEGER total;
    if (folder.was_cut() || !get_space(folder.c_str(), &available, &total, nullptr))
        return std::nullopt;
    return Space{available.QuadPart, total.QuadPart};
}

DWORD space_in_units(const char* path, DWORD unit, ULONGLONG Space::* figure)
{
    char root[MAX_PATH] = "";
    BvGetRootPathFromFilePath(path, root, sizeof root);
    if (*root == '\0')
        return 0;
    const std::optional<Space> space = query_space(path, root);
    if (!space)
        return is_network_path(path) ? unknown_space : 0;
    return static_cast<DWORD>(std::min<ULONGLONG>((*space).*figure / std::max<DWORD>(unit, 1), MAXDWORD));
}

// A unit gives way to the next at 1000 of it or so, to keep the number short.
int write_size(LONGLONG size, char* out, const char* bytes_format, const char* gap)
{
    struct Unit {
        LONGLONG from;
        double bytes;
        const char* name;
    };
    constexpr Unit units[] = {{1'024'000'000, 1 << 30, "GB"}, {1'024'000, 1 << 20, "MB"}, {1024, 1 << 10, "KB"}};
    const std::span<char> text(out, size_text_chars);
    for (const Unit& unit : units) {
        if (size >= unit.from)
            return format_text(text, "$.2f%s%s", static_cast<double>(size) / unit.bytes, gap, unit.name);
    }
    return format_text(text, bytes_format, static_cast<int>(size));
}

} // namespace
} // namespace wrapzo

using namespace wrapzo;

DWORD WINAPI BvGetDiskFreeSpace(LPCSTR path, DWORD unit)
{
    return space_in_units(path, unit, &Space::available);
}

DWORD WINAPI BvGetDiskTotalSpace(LPCSTR path, DWORD unit)
{
    return space_in_units(path, unit, &Space::total);
}

int WINAPI BvGetByteSizeText(LONGLONG size, LPSTR out)
{
    return write_size(size, out, "%d", "");
}

int WINAPI BvGetByteSizeText2(LONGLONG size, LPSTR out)
{
    return write_size(size, out, "%d bytes", " ");
}

void WINAPI BvFormatDiskFreeSpace(LPCSTR path, LPSTR out)
{
    constexpr DWORD tenth_of_megabyte = 102'400;
    const DWORD tenths = path && *path ? BvGetDiskFreeSpace(path, tenth_of_megabyte) : unknown_space;
    format_text({out, size_text_chars},
                kernel_text(tenths == unknown_space ? Text::unknown_megabytes : Text::megabytes), tenths);
}
