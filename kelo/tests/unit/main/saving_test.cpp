#include "main/startup.h"

#include "runtime/process.h"
#include "session/user_table.h"
#include "tests/support/fake_connection.h"
#include "tests/support/file_size_limit.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace kelo {
namespace {

// A command that saves a file. `before` is typed first, while the file can still be written.
struct Saving {
    const char* command;
    const char* file;
    const char* before = "";
};

const Saving savings[] = {
    {"my alias HILL", "NETROM.CFG"},
    {"my call N0NODE", "NET002.CFG"},
    {"port 0 txdelay 300", "NET002.CFG"},
    {"param tnc bbs 1", "NET002.CFG"},
    {"router param rtt 60", "NETROM.CFG"},
    {"param trans retry 4", "NETROM.CFG"},
    {"router bc add 0:N0PEER", "BROADCAS.CFG"},
    {"router flexnet add 0:N0PEER", "FLEXNET.CFG"},
    {"router local add 0:N0BOX - nd BOX", "FLEXNET.CFG"},
    {"dama 1 minpoll 3", "dama.cfg"},
    {"passwd a-long-secret", "BOX.CFG"},
    {"xconn + N0BAD", "VBOXCON.LST"},
    {"param boot users 50", "BOOTPARA.CFG"},
    {"name Bob", "N0AAA.USR", "bbs"},
    {"xpw a-long-secret", "BOX.CFG", "bbs"},
    {"xslv 2", "BOX.CFG", "bbs"},
};

// How a file is kept from the disk, until the end of the scope.
struct Obstacle {
    const char* name;
    std::function<std::shared_ptr<void>(const char* file)> raise;
};

const Obstacle obstacles[] = {
    {"a folder where the file belongs",
     [](const char* file) {
         std::filesystem::remove(file);
         std::filesystem::create_directory(file);
         return std::shared_ptr<void>(nullptr, [file](void*) { std::filesystem::remove(file); });
     }},
    {"a full disk", [](const char*) { return std::make_shared<test::FileSizeLimit>(0); }},
};

std::string unsaved_text(const char* file)
{
    return std::string(file) + " not saved: ";
}

TEST(Saving, EveryCommandThatCannotSaveItsFileSaysSo)
{
    for (const Obstacle& obstacle : obstacles) {
        for (const Saving& saving : savings) {
            node_boot("AUTOBOOT");
            {
                test::FakeConnection user("N0AAA");
                ASSERT_TRUE(user.connect(service_commands));
                static_cast<user_session*>(user.owner->user)->sysop = true;
                user.command(saving.before);
                user.take_output();
                std::string answer;
                {
                    const auto obstruction = obstacle.raise(saving.file);
                    answer = user.command(saving.command);
                }
                EXPECT_THAT(answer, testing::HasSubstr(unsaved_text(saving.file)))
                    << saving.command << " on " << obstacle.name;
                EXPECT_THAT(user.command(saving.command), testing::Not(testing::HasSubstr(" not saved")))
                    << saving.command << " once the file can be written";
            }
            node_reset();
        }
    }
}

} // namespace
} // namespace kelo
