#include "port/drivers/download.h"

#include "os/directory.h"
#include "runtime/log.h"
#include "runtime/path.h"
#include "runtime/text.h"

namespace kelo {
namespace {

enum Code : std::uint8_t {
    open_request = '0',
    read_request = '1',
    close_request = '2',
    open_reply = '3',
    read_reply = '4',
    close_reply = '5',
    log_request = '6',
};

constexpr std::uint32_t close_failed = UINT32_MAX;
constexpr std::string_view password_files[] = {"teluser.net", "ftpuser.net", "BOX.CFG"};

// Anybody on the line or the network may ask, so the name is judged by where it really leads.
bool is_served(std::string_view name)
{
    const std::optional<std::string> path = real_path(name);
    if (!path || !path_is_inside(*path, cwd_get()))
        return false;
    const std::optional<FileStatus> status = file_status(*path);
    return status && status->regular && std::ranges::none_of(password_files, [&](std::string_view secret) {
               return equals_nocase(path_base(*path), secret) || real_path(secret) == path;
           });
}

} // namespace

ByteView DownloadService::serve(ByteView request)
{
    ByteReader payload(request);
    ByteWriter reply(reply_);
    switch (const std::uint8_t code = payload.u8()) {
    case open_request:
        open(payload.text(payload.remaining()), reply);
        break;
    case read_request:
        read(payload, reply);
        break;
    case close_request:
        close(payload.u32_be(), reply);
        break;
    case log_request:
        netlog("%s", payload.text(payload.remaining()));
        break;
    default:
        netlog("Unknown FI %x", code);
    }
    return reply.written();
}

void DownloadService::open(std::string_view name, ByteWriter& reply)
{
    File file = is_served(name) ? File(name, FileMode::read) : File();
    const std::uint32_t handle = file ? ++last_handle_ : 0;
    const std::uint32_t size = file ? file.size() : 0;
    netlog("Download of %s = %p", name, handle);
    reply.u8(open_reply);
    reply.u32_be(handle);
    reply.u32_be(size);
    if (!file)
        return;

    // A device that restarts never closes its file, so without a free place the oldest one goes.
    *std::ranges::min_element(files_, {}, &OpenFile::handle) = {handle, std::move(file)};
    netlog("Download of %s (%ld bytes)", name, size);
}

void DownloadService::read(ByteReader request, ByteWriter& reply)
{
    OpenFile* source = find(request.u32_be());
    reply.u8(read_reply);
    const size_t wanted = std::min<size_t>(request.u32_be(), reply.room());
    if (source)
        reply.claim(source->file.read(ByteSpan(reply_).subspan(reply.size(), wanted)));
}

void DownloadService::close(std::uint32_t handle, ByteWriter& reply)
{
    OpenFile* finished = find(handle);
    reply.u8(close_reply);
    reply.u32_be(finished ? 0 : close_failed);
    if (!finished)
        return;
    *finished = {};
    netlog("Download complete");
}

DownloadService::OpenFile* DownloadService::find(std::uint32_t handle)
{
    const auto found = std::ranges::find(files_, handle, &OpenFile::handle);
    return handle != 0 && found != files_.end() ? &*found : nullptr;
}

} // namespace kelo
