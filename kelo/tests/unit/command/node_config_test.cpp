#include "command/node_config.h"

#include "tests/support/fake_user.h"
#include "tests/support/files.h"
#include "tests/support/monitor_listener.h"

#include <gmock/gmock.h>

namespace kelo {
namespace {

using namespace std::string_literals;

const std::string default_file = "\x14\0\0\0"
                                 "\x04\x45\x06\x00\x58\x02\0\0######\0\0\x2C\x01\0\0"
                                 "\x18\0\0\0"
                                 "\x1E\x0A\x03\0\xB8\x0B\0\0\x20\xBF\x02\0\xA0\x86\x01\0\x00\xDD\x6D\0\xEC\0\0\0"
                                 "=>"s +
                                 std::string(38, '\0') + "\xA8\x8A\xA4\x9A\x40\x40\x60";

constexpr size_t min_bcas_at = 4;
constexpr size_t min_qual_at = 5;
constexpr size_t alias_at = 12;
constexpr size_t window_at = 29;
constexpr size_t paclen_at = 48;
constexpr size_t prompt_at = 52;

void load(const std::string& content)
{
    node_config = {};
    test::write_file("NETROM.CFG", content);
    EXPECT_TRUE(cfg_load());
}

TEST(NodeConfig, TheFileHasItsFixedLayout)
{
    EXPECT_FALSE(cfg_load());
    cfg_save();
    EXPECT_EQ(test::read_file("NETROM.CFG"), default_file);
}

TEST(NodeConfig, EveryChangeComesBackAtTheNextStart)
{
    test::FakeUser sysop;
    set_node_alias("TOP");
    node_config.prompt = "%c>";
    node_config.terminal_call = ax25_aton("N0OP-3");
    for (const char* change : {"broadca 301", "filter 1", "minBcas 2", "minQual 3", "obsInit 5", "rtt 11"})
        cmd_router_param(change);
    for (const char* change : {"bsydelay 1001", "lifetim 12", "paclen 65", "retry 4", "tack 1002", "tfrack 1003",
                               "timeout 1004", "window 13"})
        cmd_param_trans(change);
    EXPECT_EQ(sysop.output, "");
    const auto shown = [&] {
        cmd_router_param("");
        cmd_param_trans("");
        return sysop.take_output() +
               formatted("%s|%s|%a", node_config.router.alias, node_config.prompt, node_config.terminal_call);
    };
    const std::string before = shown();
    load(test::read_file("NETROM.CFG"));
    EXPECT_EQ(shown(), before);
    EXPECT_THAT(before, testing::EndsWith("TOP   |%c>|N0OP-3"));
}

TEST(NodeConfig, BadValuesKeepTheirDefaultsAndTextsAreCut)
{
    std::string file = default_file;
    file[min_bcas_at] = 0;
    file[min_qual_at] = 1;
    file[paclen_at] = 0;
    file.replace(alias_at, 8, 8, 'A').replace(prompt_at, 40, 40, '>');
    load(file);
    EXPECT_EQ(node_config.router.minBcas, 4);
    EXPECT_EQ(node_config.router.minQual, 1);
    EXPECT_EQ(node_config.transport.paclen, 236);
    EXPECT_EQ(node_config.router.alias, "AAAAAA");
    EXPECT_EQ(node_config.prompt, std::string(39, '>'));
}

TEST(NodeConfig, OnlyWholeBlocksOfTheRightSizeAreTaken)
{
    std::string file = default_file;
    file[min_qual_at] = 1;
    file[window_at] = 2;
    file[prompt_at] = '-';
    for (size_t size = 0; size <= file.size(); ++size) {
        load(file.substr(0, size));
        EXPECT_EQ(node_config.router.minQual, size >= 24 ? 1 : 69) << size;
        EXPECT_EQ(node_config.transport.window, size >= 52 ? 2 : 10) << size;
        EXPECT_EQ(node_config.prompt, size >= 92 ? "->" : "=>") << size;
    }

    buf_init(usual_reserve, 100);
    test::MonitorListener log;
    file[0] = 21;
    load(file);
    EXPECT_EQ(node_config.router.minQual, 69);
    EXPECT_THAT(log.take(), testing::HasSubstr("Format error in 'NETROM.CFG'"));
    EXPECT_EQ(test::read_file("NETROM.CFG"), file);
}

} // namespace
} // namespace kelo
