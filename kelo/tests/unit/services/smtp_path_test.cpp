#include "services/smtp_path.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(SmtpPath, EachFaultHasItsNumber)
{
    const std::string longest(60, 'x');
    const std::vector<std::pair<std::string, int>> cases{
        {"<a@b> SIZE=1", 0},
        {"<@r,@s,@t:a@b>", 0},
        {"<" + longest + "@" + longest + ">", 0},
        {"<@r>", 2},
        {"<@r,s:a@b>", 3},
        {"<a@x" + longest + ">", 4},
        {"<x" + longest + "@b>", 5},
        {"<>", 5},
        {"<@r,@s,@t,@u:a@b>", 6},
        {"a@b>", 7},
        {"<a@b", 8},
        {"<a@b@c>", 8},
    };
    for (const auto& [text, number] : cases) {
        SmtpPath path;
        EXPECT_EQ(static_cast<int>(smtp_parse_path(path, text)), number) << text;
    }
}

} // namespace
} // namespace kelo
