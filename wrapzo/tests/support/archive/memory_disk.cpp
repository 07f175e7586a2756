#include "tests/support/archive/memory_disk.h"

#include "kernel/portable/path_text.h"

#include <algorithm>
#include <cstdlib>

#include <semaphore.h>

namespace wrapzo::test {
namespace {

constexpr std::uint32_t archive_attribute = 0x20;

std::string trimmed(const std::string& path)
{
    const std::string full = platform::full_path(path);
    return ends_with_backslash(disk.code_page, full.c_str()) ? full.substr(0, full.size() - 1) : full;
}

bool fails()
{
    return disk.operations_before_failure >= 0 && disk.operations_before_failure-- == 0;
}

bool is_changeable(const DiskNode& node)
{
    return node.openers == 0 && !(node.attributes & (platform::read_only_attribute | platform::folder_attribute));
}

DiskNode& node_of(const auto& handle)
{
    return *static_cast<DiskNode*>(handle.get());
}

} // namespace

MemoryDisk disk;

MemoryDisk::MemoryDisk()
{
    nodes[u"C:"] = {"C:", platform::folder_attribute};
    for (int letter = 0xE0; letter <= 0xFE; ++letter)
        code_page.upper_case[letter] = static_cast<char>(letter - 0x20);
}

DiskNode& MemoryDisk::put(const std::string& path, std::string_view content)
{
    const std::string full = trimmed(path);
    platform::create_folders(folder_of(full));
    return nodes[key_of(full)] = {full, archive_attribute, {clock, clock, clock}, {content.begin(), content.end()}};
}

DiskNode& MemoryDisk::put_folder(const std::string& path)
{
    DiskNode& node = put(path);
    node.attributes = platform::folder_attribute;
    return node;
}

DiskNode* MemoryDisk::find(const std::string& path)
{
    const auto found = nodes.find(key_of(trimmed(path)));
    return found == nodes.end() ? nullptr : &found->second;
}

std::string MemoryDisk::content(const std::string& path)
{
    const DiskNode* const node = find(path);
    return node ? std::string(node->bytes.begin(), node->bytes.end()) : "(missing)";
}

std::map<std::string, std::string> MemoryDisk::tree(const std::string& folder) const
{
    const std::string prefix = trimmed(folder) + '\\';
    std::map<std::string, std::string> items;
    for (const auto& [key, node] : nodes) {
        if (node.path.starts_with(prefix))
            items[node.path.substr(prefix.size()) + (node.attributes & platform::folder_attribute ? "\\" : "")].assign(
                node.bytes.begin(), node.bytes.end());
    }
    return items;
}

void MemoryDisk::use_double_bytes()
{
    for (int byte = 0x81; byte <= 0x9F; ++byte)
        code_page.lead_bytes[byte] = true;
}

} // namespace wrapzo::test

namespace wrapzo::platform {

using namespace test;

File::File(const std::string& path, Access access)
{
    DiskNode* node = disk.find(path);
    if (access == Access::create) {
        const bool is_possible = node ? is_changeable(*node) : folder_exists(folder_of(full_path(path)));
        if (!is_possible || fails())
            return;
        if (!node || !node->blank_size)
            node = &disk.put(path);
    }
    if (!node || (node->attributes & folder_attribute))
        return;
    ++node->openers;
    handle_.reset(node);
}

void File::Closer::operator()(void* handle) const
{
    --static_cast<DiskNode*>(handle)->openers;
}

bool File::read(std::uint64_t position, std::span<std::uint8_t> bytes) const
{
    const DiskNode& node = node_of(handle_);
    if (fails() || position > size() || bytes.size() > size() - position)
        return false;
    if (node.blank_size)
        std::ranges::fill(bytes, 0);
    else
        std::copy_n(node.bytes.begin() + position, bytes.size(), bytes.begin());
    return true;
}

// Like a disk that fills up, a failing write takes a part of the bytes; but none where the file need not grow.
bool File::write(std::uint64_t position, std::span<const std::uint8_t> bytes)
{
    DiskNode& node = node_of(handle_);
    const bool has_failed = fails();
    if (has_failed)
        bytes = bytes.first(position < size() ? 0 : bytes.size() / 2);
    if (node.blank_size) {
        node.blank_size = position + bytes.size();
        return !has_failed;
    }
    node.bytes.resize(std::max(node.bytes.size(), position));
    const std::size_t inside = std::min(bytes.size(), node.bytes.size() - position);
    std::copy_n(bytes.begin(), inside, node.bytes.begin() + position);
    node.bytes.insert(node.bytes.end(), bytes.begin() + inside, bytes.end());
    return !has_failed;
}

bool File::truncate(std::uint64_t size)
{
    node_of(handle_).bytes.resize(size);
    return true;
}

bool File::flush()
{
    return !fails();
}

std::uint64_t File::size() const
{
    return node_of(handle_).blank_size.value_or(node_of(handle_).bytes.size());
}

std::optional<FileTimes> File::times() const
{
    return node_of(handle_).times;
}

void File::set_times(const FileTimes& times)
{
    node_of(handle_).times = times;
}

std::optional<std::vector<FolderItem>> list_folder(const std::string& folder)
{
    if (!folder_exists(folder + '.'))
        return std::nullopt;
    const NameKey prefix = key_of(trimmed(folder + '.') + '\\');
    std::vector<FolderItem> items;
    for (auto at = disk.nodes.lower_bound(prefix); at != disk.nodes.end() && at->first.starts_with(prefix); ++at) {
        const DiskNode& node = at->second;
        if (at->first.find(u'\\', prefix.size()) == NameKey::npos)
            items.push_back({file_name_of(node.path), (node.attributes & folder_attribute) != 0,
                             node.blank_size.value_or(node.bytes.size())});
    }
    return items;
}

// Resolves "/", "." and ".." as Windows does, so that a name which gets past the engine does leave its folder.
std::string full_path(const std::string& path)
{
    if (path.empty())
        return "";
    std::string rest = path.substr(path.starts_with("C:") ? 2 : 0);
    std::ranges::replace(rest, '/', '\\');
    std::string full = "C:\\";
    for (const char* at = rest.c_str(); at;) {
        const char* const next = after_backslash(disk.code_page, at);
        const std::string component = next ? std::string(at, next - 1) : at;
        if (component == ".." && full != "C:\\")
            full = folder_of(full.substr(0, full.size() - 1));
        else if (component != ".." && component != "." && !component.empty())
            full += component + (next ? "\\" : "");
        at = next;
    }
    return full.size() > longest_path ? "" : full;
}

bool file_exists(const std::string& path)
{
    return disk.find(path) && !folder_exists(path);
}

std::optional<std::uint32_t> attributes(const std::string& path)
{
    const DiskNode* const node = disk.find(path);
    return node ? std::optional(node->attributes) : std::nullopt;
}

void set_attributes(const std::string& path, std::uint32_t attributes)
{
    if (DiskNode* const node = disk.find(path))
        node->attributes = (node->attributes & folder_attribute) | (attributes & ~folder_attribute);
}

bool create_folders(const std::string& path)
{
    if (disk.find(path) || path.empty())
        return folder_exists(path);
    if (!create_folders(folder_of(trimmed(path))))
        return false;
    disk.put_folder(path);
    return true;
}

void remove_file(const std::string& path)
{
    if (const DiskNode* const node = disk.find(path); node && is_changeable(*node))
        disk.nodes.erase(key_of(node->path));
}

bool replace_file(const std::string& source, const std::string& target)
{
    DiskNode& from = *disk.find(source);
    DiskNode& to = *disk.find(target);
    if (!is_changeable(from) || !is_changeable(to) || fails())
        return false;
    to = {to.path, from.attributes, from.times, std::move(from.bytes)};
    remove_file(source);
    return true;
}

std::uint64_t free_kilobytes(const std::string&)
{
    return disk.free_kilobytes;
}

std::string file_system_name(const std::string&)
{
    return disk.file_system;
}

std::uint64_t now()
{
    return MemoryDisk::clock + 1;
}

const CodePage& code_page()
{
    return disk.code_page;
}

std::wstring widen(std::string_view text)
{
    std::wstring units;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool is_pair = disk.code_page.lead_bytes[byte] && i + 1 < text.size();
        units += is_pair ? byte << 8 | static_cast<unsigned char>(text[++i]) : byte;
    }
    return units;
}

// Like Windows, this gives a full-width character its nearest match, which may be a separator.
std::string narrow(std::wstring_view text)
{
    constexpr wchar_t full_width_first = 0xFF01;
    constexpr wchar_t full_width_last = 0xFF5E;
    std::string bytes;
    for (const wchar_t unit : text) {
        if (unit >= full_width_first && unit <= full_width_last)
            bytes += static_cast<char>(unit - full_width_first + '!');
        else if (disk.code_page.lead_bytes[unit >> 8])
            bytes += {static_cast<char>(unit >> 8), static_cast<char>(unit)};
        else
            bytes += unit > 0xFF ? '?' : static_cast<char>(unit);
    }
    return bytes;
}

void* create_semaphore()
{
    sem_t* const semaphore = new sem_t;
    sem_init(semaphore, 0, 0);
    return semaphore;
}

void wait_for_semaphore(void* semaphore)
{
    sem_wait(static_cast<sem_t*>(semaphore));
}

void release_semaphore(void* semaphore)
{
    sem_post(static_cast<sem_t*>(semaphore));
}

void close_semaphore(void* semaphore)
{
    delete static_cast<sem_t*>(semaphore);
}

void* allocate_global(std::size_t bytes)
{
    return std::calloc(1, bytes);
}

void free_global(void* block)
{
    std::free(block);
}

} // namespace wrapzo::platform
