// An FTP session's current directory, and the fence around the node's working directory. The client sees the
// working directory as "/", and no name leads out of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

class FtpDirectory {
public:
    // Starts in the working directory.
    FtpDirectory();

    // As the client names it: "/", or "/sub" for a directory in the working directory.
    std::string path() const;

    // False, and nothing changes, unless `argument` names a directory inside the fence whose path is not too long. An
    // absolute `argument` starts from "/".
    bool change(std::string_view argument);

    // The host's path for a client's file name. The file need not exist, but its directory must. Nothing when the
    // file, or what it links to, lies outside the fence.
    std::optional<std::string> locate(std::string_view argument) const;

    // The lines for LIST, or with `names_only` for NLST. Options and a directory in `argument` are ignored.
    std::string listing(std::string_view argument, bool names_only) const;

private:
    std::string on_host(std::string_view path) const;
    std::string seen_by_client(std::string_view host_path) const;

    std::string root_;    // absolute, and without symbolic links
    std::string current_; // the same, inside root_
};

} // namespace kelo
