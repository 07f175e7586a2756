// The FlexNet router of a node called NODE, and partners whose records the test writes and reads as text.
#pragma once

#include "flexnet/link_commands.h"
#include "flexnet/maintenance.h"
#include "flexnet/router.h"
#include "tests/support/fake_user.h"
#include "tests/support/processes.h"
#include "tests/support/radio.h"

namespace kelo::test {

struct FlexnetNode : Radio {
    explicit FlexnetNode(std::size_t destinations)
    {
        start_processes();
        fdest_reset(destinations);
        fdest_start();
    }
};

class FlexnetPartner {
public:
    // Is added on port 0 with the prefix `policy`, and connects.
    FlexnetPartner(FlexnetNode& node, const std::string& call, const std::string& policy = "")
        : link(node.connect(call + ">NODE"))
    {
        const FakeUser sysop;
        flexnet_cmd("add " + policy + "0:" + call);
        entry = fl_linkup(link);
        greeting = heard();
    }

    // Answers on the link that the node has opened to it.
    explicit FlexnetPartner(l2link& opened) : link(opened), entry(fl_findbylink(opened)) {}

    // Sends a record and returns what the node has to say by then.
    std::string say(std::string_view record)
    {
        buffer* frame = information(record, pid_flexnet);
        frame->set_received_length(record.size());
        frame->l2 = &link;
        fl_input(frame);
        settle();
        return heard();
    }

    // Takes the node's records since the last call.
    std::string heard()
    {
        std::string records;
        for (; !link.send_ring.empty(); l2_drop_oldest(link))
            records += text_of(link.send_ring.at(0)->info());
        return records;
    }

    // Completes the handshake, and leaves the link with the time 10 and the token at the node.
    FlexnetPartner& up()
    {
        timer_stop(link.t3); // nobody would answer its polls
        say("00%!\r");
        entry->state.own_rtt_ms = entry->state.partner_rtt_ms = 1000;
        entry->state.token = Token::held;
        return *this;
    }

    l2link& link;
    fl_link* entry;
    std::string greeting;
};

} // namespace kelo::test
