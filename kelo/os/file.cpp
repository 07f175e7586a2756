#include "os/file.h"

#include "os/directory.h"
#include "os/system_path.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo {
namespace {

// 'e' keeps the descriptor from child programs.
const char* stdio_mode(FileMode mode)
{
    switch (mode) {
    case FileMode::write:
        return "we";
    case FileMode::create:
        return "wxe";
    case FileMode::append:
        return "ae";
    case FileMode::update:
        return "r+e";
    case FileMode::read:
        break;
    }
    return "re";
}

void copy_access_rights(const std::string& from, const std::string& to)
{
    struct stat status{};
    if (stat(from.c_str(), &status) == 0)
        chmod(to.c_str(), status.st_mode & ACCESSPERMS);
}

} // namespace

void File::Closer::operator()(std::FILE* stream) const
{
    std::fclose(stream);
}

File::File(std::string_view path, FileMode mode) : stream_(std::fopen(system_path(path).c_str(), stdio_mode(mode)))
{
    struct stat status{};
    if (stream_ && fstat(fileno(stream_.get()), &status) == 0 && S_ISDIR(status.st_mode)) {
        stream_.reset();
        errno = EISDIR;
    }
}

int File::get()
{
    return stream_ ? getc_unlocked(stream_.get()) : EOF;
}

std::size_t File::read(std::span<std::uint8_t> bytes)
{
    return stream_ && !bytes.empty() ? std::fread(bytes.data(), 1, bytes.size(), stream_.get()) : 0;
}

bool File::write(std::span<const std::uint8_t> bytes)
{
    return stream_ && (bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, stream_.get()) == 1);
}

bool File::write(std::string_view text)
{
    return write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

bool File::put(char character)
{
    return stream_ && putc_unlocked(character, stream_.get()) != EOF;
}

bool File::seek(std::uint32_t position)
{
    return stream_ && fseeko(stream_.get(), static_cast<off_t>(position), SEEK_SET) == 0;
}

std::uint32_t File::tell() const
{
    return stream_ ? static_cast<std::uint32_t>(std::max<off_t>(ftello(stream_.get()), 0)) : 0;
}

std::uint32_t File::size()
{
    struct stat status{};
    if (!flush() || fstat(fileno(stream_.get()), &status) != 0)
        return 0;
    return static_cast<std::uint32_t>(status.st_size);
}

bool File::flush()
{
    return stream_ && std::fflush(stream_.get()) == 0;
}

bool File::sync()
{
    return flush() && fsync(fileno(stream_.get())) == 0;
}

bool File::close()
{
    if (!stream_)
        return false;
    const bool intact = std::ferror(stream_.get()) == 0;
    return std::fclose(stream_.release()) == 0 && intact;
}

std::optional<std::string> file_gets(File& file, std::size_t limit)
{
    int character = file.get();
    if (character == EOF)
        return std::nullopt;
    std::string line;
    for (; character != EOF && character != '\r' && character != '\n'; character = file.get())
        if (line.size() < limit)
            line += static_cast<char>(character);
    return line;
}

std::optional<std::vector<std::uint8_t>> file_read(std::string_view path, std::size_t limit)
{
    File file(path, FileMode::read);
    if (!file)
        return std::nullopt;
    std::vector<std::uint8_t> content(std::min<std::size_t>(file.size(), limit));
    content.resize(file.read(content));
    return content;
}

FileReplacement::FileReplacement(std::string_view path, std::string_view draft_name)
    : path_(real_path(path).value_or(std::string(path))),
      draft_path_(draft_name.empty() ? path_ + std::string(draft_suffix)
                                     : path_.substr(0, path_.rfind('/') + 1).append(draft_name)),
      file_(draft_path_, FileMode::write)
{
    if (!file_) {
        draft_path_.clear();
        return;
    }
    // Before anything is written, since the file may hold a password.
    copy_access_rights(path_, draft_path_);
}

FileReplacement::~FileReplacement()
{
    if (!draft_path_.empty())
        file_remove(draft_path_);
}

bool FileReplacement::make_private()
{
    return chmod(draft_path_.c_str(), S_IRUSR | S_IWUSR) == 0;
}

bool FileReplacement::commit()
{
    if (!file_.sync() || !file_.close() || !file_rename(draft_path_, path_))
        return false;
    draft_path_.clear();
    return true;
}

bool file_replace(std::string_view path, std::span<const std::uint8_t> content)
{
    FileReplacement replacement(path);
    return replacement.file().write(content) && replacement.commit();
}

bool file_replace(std::string_view path, std::string_view content)
{
    FileReplacement replacement(path);
    return replacement.file().write(content) && replacement.commit();
}

} // namespace kelo
