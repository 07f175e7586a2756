#include "sfx/portable/command_line.h"

#include <gtest/gtest.h>

#include <map>

namespace wrapzo {
namespace {

using Words = std::vector<std::string>;

class Host final : public CommandLineHost {
public:
    const CodePage& code_page() override { return page; }
    void show_help() override { shown += "help;"; }
    void show_invalid_argument(const std::string& word) override { shown += word + ';'; }

    std::optional<std::string> read_file(const std::string& path) override
    {
        const std::map<std::string, std::string> files{
            {"opts", "-nosetup:1\r\n-run \"C:\\a b\"\r\n"}, {"empty", ""}, {"self", "@self @self @self @self"}};
        return files.contains(path) ? std::optional(files.at(path)) : std::nullopt;
    }

    CodePage page;
    std::string shown;
};

TEST(CommandLine, QuotesJoinAndDouble)
{
    CodePage page;
    EXPECT_EQ(split_command_line(page, " \t-run:\"C:\\a b\"c \"say \"\"hi\"\"\" \"\" \"open end"),
              (Words{"-run:C:\\a bc", "say \"hi\"", "", "open end"}));
    page.lead_bytes[0x83] = true;
    EXPECT_EQ(split_command_line(page, "\x83\" x\x83"), (Words{"\x83\"", "x\x83"}));
}

TEST(CommandLine, OptionsAreAppliedOrRefused)
{
    const struct {
        const char* line;
        HRESULT result;
        bool no_setup;
        const char* run;
        const char* shown;
    } cases[] = {
        {"", S_OK, false, "-", ""},
        {"-nosetup", S_OK, true, "-", ""},
        {"/NoSetup:1 -log:x --debug 1 -trace: 2", S_OK, true, "-", ""},
        {"-nosetup 1 -run C:\\x", S_OK, true, "C:\\x", ""},
        {"-nosetup -run:D:\\y", S_OK, true, "D:\\y", ""},
        {"-run", E_INVALIDARG, false, "-", ""},
        {"-log -nosetup", E_INVALIDARG, false, "-", ""},
        {"-nosetup:1 -x", E_INVALIDARG, false, "-", ""},
        {"-", E_INVALIDARG, false, "-", ""},
        {"-help:me", E_INVALIDARG, false, "-", ""},
        {"/? -nosetup", BV_E_HELP_SHOWN, false, "-", "help;"},
        {"word --HELP", BV_E_HELP_SHOWN, false, "-", "word;help;"},
        {"word @opts", E_INVALIDARG, true, "C:\\a b", "word;"},
        {"-nosetup @ opts @empty", S_OK, true, "C:\\a b", ""},
        {"@ -nosetup", E_INVALIDARG, false, "-", ""},
        {"@missing", BV_E_FILE_OPEN, false, "-", ""},
        {"@self", E_INVALIDARG, false, "-", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.line);
        Host host;
        ExtractorOptions options;
        EXPECT_EQ(apply_command_line(row.line, host, options), row.result);
        EXPECT_EQ(options.no_setup, row.no_setup);
        EXPECT_EQ(options.run_folder.value_or("-"), row.run);
        EXPECT_EQ(host.shown, row.shown);
    }
}

} // namespace
} // namespace wrapzo
