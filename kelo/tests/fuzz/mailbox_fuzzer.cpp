// A stranger in the mailbox, over damaged files. The input is his user file, a board's index, a message, BOX.CFG and
// then what he types, with form feeds between them. Nothing outside the node's folder changes, the mail of another user
// stays, and every buffer comes back.

#include "mailbox/box_commands.h"
#include "mailbox/box_config.h"
#include "mailbox/scratch_files.h"
#include "mailbox/store.h"
#include "os/directory.h"
#include "session/handle_pool.h"
#include "tests/support/fake_connection.h"
#include "tests/support/fresh_input.h"
#include "tests/support/processes.h"
#include "tests/support/require.h"
#include "tests/support/texts.h"

#include <unistd.h>

using namespace kelo;
using test::require;

namespace {

constexpr std::uint32_t others_mail = 0x30303030;

void write_unsynced(std::string_view name, std::string_view content)
{
    File(name, FileMode::write).write(content);
}

} // namespace

// The disk's speed is not under test.
extern "C" int fsync(int)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    test::fresh_input();
    test::start_sessions();
    mailbox_hooks = mailbox_services();
    dir_make("box");
    const std::size_t files_outside = dir_names(".").size();
    require(chdir("box") == 0);

    std::string_view input = text_of({data, size});
    for (const char* name : {"N0USR.USR", "INFO.BRB", "41414141.BOX", "BOX.CFG"})
        write_unsynced(name, test::split_off(input, '\f'));
    write_unsynced("N0OWN.URB", "0000");
    write_unsynced(message_file_name(others_mail), std::string(60, 'x'));
    mbx_init();
    box_config.security = SecurityLevel::operator_only;
    box_connect_list = {'+', {ax25_aton("N0OWN")}};

    test::FakeConnection stranger;
    require(stranger.connect(service_mailbox));
    for (; !input.empty() && l7_used() > 0; input.remove_prefix(std::min<std::size_t>(input.size(), 100)))
        stranger.send(input.substr(0, 100));
    if (l7_used() > 0)
        stranger.indicate(Indication::disconnected);
    require(test::run_until([] { return l7_used() == 0; }));
    qclear(stranger.incoming);

    require(buf_avail() == buf_total() && message_open(others_mail) && mbx_index_count("N0OWN") > 0);
    file_remove_all("*");
    require(chdir("..") == 0 && dir_names(".").size() == files_outside);
    return 0;
}
