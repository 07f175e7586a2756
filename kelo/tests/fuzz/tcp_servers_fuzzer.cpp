// What a client says to the server that the first byte chooses, in a folder with one user and one file. He never
// becomes sysop, and nothing appears beside that folder.

#include "main/startup.h"
#include "os/directory.h"
#include "runtime/process.h"
#include "services/ftp_server.h"
#include "services/http_server.h"
#include "services/pop3_server.h"
#include "services/smtp_server.h"
#include "services/telnet_server.h"
#include "tests/support/files.h"
#include "tests/support/fresh_input.h"
#include "tests/support/scripted_client.h"
#include "tests/support/test_clock.h"

#include <cstdlib>
#include <filesystem>

using namespace kelo;

namespace {

constexpr std::array sessions{httpd_session, telnetd_session, smtpd_session, pop3d_session, ftpd_session};
constexpr int patience = 3600; // in steps of the clock
constexpr uint32_t clock_step_ms = 30'000;

test::ScriptedClient* client = nullptr;

void serve()
{
    client->serve(sessions[client->unread.u8() % sessions.size()]);
    if (client->left_sysop)
        std::abort();
}

void furnish_folder()
{
    for (const auto& entry : std::filesystem::directory_iterator("."))
        std::filesystem::remove_all(entry);
    test::write_file("teluser.net", "AB1CD pw\n");
    test::write_file("ftpuser.net", "AB1CD pw\n");
    test::write_file("a.txt", "text\n");
    test::write_file("AB1CD.USR", "");
    test::write_file("AB1CD.URB", std::string_view("\1\0\0\0\2\0\0\0", 8));
    test::write_file("00000001.BOX", std::string(48, 'h') + "text\r.\rend");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::filesystem::create_directories("fence/node");
    std::filesystem::current_path("fence/node");
    proc_init_main("TERM");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    test::fresh_input();
    test::write_file("AUTOEXEC.NET", "start routed\nstart tcpd\n");
    node_boot("AUTOBOOT");
    furnish_folder();
    test::ScriptedClient scripted({data, size});
    client = &scripted;
    proc_new("USER", serve, max_stack_request);
    for (int step = 0; !scripted.ended; ++step) {
        if (step == patience)
            std::abort();
        test::advance_clock(clock_step_ms);
        for (int round = 0; round < 10; ++round)
            task_switch();
    }
    if (dir_names("..").size() != 3)
        std::abort();
    return 0;
}
