// Records from two FlexNet partners, one a line; a line's first byte chooses the partner and how much time passes.

#include "flexnet/dest_command.h"
#include "flexnet/destinations.h"
#include "tests/support/flexnet_partner.h"
#include "tests/support/fresh_input.h"
#include "tests/support/require.h"

namespace kelo::test {
namespace {

void play(std::string_view input)
{
    FlexnetNode node(32);
    FlexnetPartner partners[] = {{node, "LEFT"}, {node, "RIGHT", "+"}};
    for (FlexnetPartner& partner : partners)
        partner.up();

    while (input.size() > 1) {
        const std::string_view line = input.substr(0, std::min(input.find('\n', 1), max_info_length));
        input.remove_prefix(std::min(line.size() + 1, input.size()));
        partners[line[0] & 1].say(line.substr(1));
        run_for(line[0] & 2 ? 5000 : 0);
    }

    const FakeUser user;
    dest_cmd("+");
    fl_linklist("+");
    require(fdest_table().size() <= 32);
    for (FlexnetPartner& partner : partners) {
        partner.heard();
        require(partner.say("2").starts_with('1'));
    }
    require(buf_avail() + 8 >= buf_total()); // the transmit ring may still hold the answers to the connects
}

} // namespace
} // namespace kelo::test

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kelo::test::fresh_input();
    kelo::test::play(kelo::text_of({data, size}));
    return 0;
}
