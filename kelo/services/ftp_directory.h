// An FTP session's current directory, and the fence around the node's working directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

class FtpDirectory {
public:
    // Starts in the working directory.
    FtpDirectory();

    // Absolute, and without symbolic links.
    const std::string& path() const { return current_; }

    // False, and nothing changes, unless `argument` names a directory inside the fence whose path is not too long.
    bool change(std::string_view argument);

    // The path for a client's file name. The file need not exist, but its directory must. Nothing when the file, or
    // what it links to, lies outside the fence.
    std::optional<std::string> locate(std::string_view argument) const;

    // The lines for LIST, or with `names_only` for NLST. Options and a directory in `argument` are ignored.
    std::string listing(std::string_view argument, bool names_only) const;

private:
    std::string root_;
    std::string current_;
};

} // namespace kelo
