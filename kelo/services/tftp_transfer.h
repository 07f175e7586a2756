// One transfer of the trivial file transfer protocol (RFC 1350), as the client. Files pass unchanged in every mode.
#pragma once

#include "ip/tcp/tcp_socket.h"
#include "os/file.h"

namespace kelo {

struct TftpSettings {
    Endpoint server{{}, 69};
    std::string_view mode = "octet";
    int32_t rexmt = 5; // the seconds that an answer is waited for
    bool trace = false;
};

// Both tell the current user how it went. The local file is created only once the server has begun to send.
void tftp_get(const TftpSettings& settings, std::string_view remote_name, std::string_view local_name);
void tftp_put(const TftpSettings& settings, File& file, std::string_view remote_name);

} // namespace kelo
