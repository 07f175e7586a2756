#include "archive/platform.h"

#include "kernel/encoding.h"
#include "kernel/handles.h"
#include "wrapzo/files.h"
#include "wrapzo/paths.h"

#include <bit>

namespace wrapzo::platform {
namespace {

OwnedFile open_for(const char* path, Access access)
{
    switch (access) {
    case Access::read:
        return open_file(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    case Access::read_while_written:
        return open_file(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    case Access::update:
        return open_file(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
    case Access::create:
        return open_file(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    }
    return nullptr;
}

OVERLAPPED at(std::uint64_t position)
{
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(position);
    place.OffsetHigh = static_cast<DWORD>(position >> 32);
    return place;
}

} // namespace

File::File(const std::string& path, Access access) : handle_(open_for(path.c_str(), access).release()) {}

void File::Closer::operator()(void* handle) const
{
    CloseHandle(handle);
}

bool File::read(std::uint64_t position, std::span<std::uint8_t> bytes) const
{
    OVERLAPPED place = at(position);
    DWORD count = 0;
    return bytes.empty() ||
           (ReadFile(handle_.get(), bytes.data(), bytes.size(), &count, &place) && count == bytes.size());
}

bool File::write(std::uint64_t position, std::span<const std::uint8_t> bytes)
{
    OVERLAPPED place = at(position);
    DWORD count = 0;
    return bytes.empty() ||
           (WriteFile(handle_.get(), bytes.data(), bytes.size(), &count, &place) && count == bytes.size());
}

bool File::truncate(std::uint64_t size)
{
    return SetFilePointerEx(handle_.get(), std::bit_cast<LARGE_INTEGER>(size), nullptr, FILE_BEGIN) &&
           SetEndOfFile(handle_.get());
}

bool File::flush()
{
    return FlushFileBuffers(handle_.get());
}

std::uint64_t File::size() const
{
    LARGE_INTEGER size;
    return GetFileSizeEx(handle_.get(), &size) ? size.QuadPart : 0;
}

std::optional<FileTimes> File::times() const
{
    std::array<FILETIME, 3> times;
    if (!GetFileTime(handle_.get(), &times[0], &times[1], &times[2]))
        return std::nullopt;
    return std::bit_cast<FileTimes>(times);
}

void File::set_times(const FileTimes& times)
{
    const auto converted = std::bit_cast<std::array<FILETIME, 3>>(times);
    SetFileTime(handle_.get(), &converted[0], &converted[1], &converted[2]);
}

std::optional<std::vector<FolderItem>> list_folder(const std::string& folder)
{
    std::vector<FolderItem> items;
    WIN32_FIND_DATAA entry;
    const std::string pattern = folder + "*.*";
    const OwnedSearch search = find_first(pattern.c_str(), entry);
    for (bool found = search != nullptr; found; found = FindNextFileA(search.get(), &entry)) {
        const std::string name = entry.cFileName;
        if (name != "." && name != "..")
            items.push_back({name, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                             std::uint64_t{entry.nFileSizeHigh} << 32 | entry.nFileSizeLow});
    }
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES && error != ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    return items;
}

std::string full_path(const std::string& path)
{
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return {full, length < sizeof full ? length : 0};
}

bool file_exists(const std::string& path)
{
    return BvDoesFileExist(path.c_str());
}

std::optional<std::uint32_t> attributes(const std::string& path)
{
    const DWORD found = GetFileAttributesA(path.c_str());
    return found == INVALID_FILE_ATTRIBUTES ? std::nullopt : std::optional<std::uint32_t>(found);
}

void set_attributes(const std::string& path, std::uint32_t attributes)
{
    SetFileAttributesA(path.c_str(), attributes);
}

bool create_folders(const std::string& path)
{
    return BvCreateDirectory(path.c_str(), nullptr);
}

void remove_file(const std::string& path)
{
    DeleteFileA(path.c_str());
}

bool replace_file(const std::string& source, const std::string& target)
{
    return MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

std::uint64_t free_kilobytes(const std::string& folder)
{
    return BvGetDiskFreeSpace(folder.c_str(), 1024);
}

std::string file_system_name(const std::string& folder)
{
    char root[MAX_PATH] = "";
    char name[128] = "";
    BvGetRootPathFromFilePath(folder.c_str(), root, sizeof root);
    GetVolumeInformationA(root, nullptr, 0, nullptr, nullptr, nullptr, name, sizeof name);
    return name;
}

std::uint64_t now()
{
    FILETIME time;
    GetSystemTimeAsFileTime(&time);
    return std::bit_cast<std::uint64_t>(time);
}

const CodePage& code_page()
{
    return system_code_page();
}

std::wstring widen(std::string_view text)
{
    std::wstring wide(wide_length(text), L'\0');
    to_wide(wide.data(), wide.size() + 1, text);
    return wide;
}

std::string narrow(std::wstring_view text)
{
    std::string ansi(ansi_length(text), '\0');
    ansi.resize(to_ansi(ansi.data(), ansi.size() + 1, text));
    return ansi;
}

void* create_semaphore()
{
    return CreateSemaphoreA(nullptr, 0, 1, nullptr);
}

void wait_for_semaphore(void* semaphore)
{
    WaitForSingleObject(semaphore, INFINITE);
}

void release_semaphore(void* semaphore)
{
    ReleaseSemaphore(semaphore, 1, nullptr);
}

void close_semaphore(void* semaphore)
{
    CloseHandle(semaphore);
}

void* allocate_global(std::size_t bytes)
{
    return GlobalAlloc(GPTR, bytes);
}

void free_global(void* block)
{
    GlobalFree(block);
}

} // namespace wrapzo::platform
