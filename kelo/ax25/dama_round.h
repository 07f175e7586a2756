// The records of a DAMA round, and the process that polls its users.
#pragma once

#include "ax25/link.h"

#include <memory>
#include <vector>

namespace kelo {

struct DamaParameters {
    uint16_t dslot = 1000; // ms that a connect slot lasts; 0 for none
    uint8_t minpoll = 10;  // s between the polls of an inactive user
    uint8_t txdpri = 2;    // divides the priority of a user for whom we have data
    uint8_t csper = 30;    // s between connect slots
    uint8_t rxdelay = 0;   // ms that a station takes to turn round
};

struct DamaUser {
    l2link* link = nullptr; // null once the user has left
    uint32_t last_poll = 0;
    uint32_t response_time = 0; // smoothed, in ms
    uint8_t priority = 5;       // the visits to sit out between polls
    uint8_t waited = 0;         // visits since the last poll
    uint8_t seen_vr = 0;
    uint8_t window = max_window;
    uint8_t retries = 0; // polls that left information unacknowledged
    uint8_t idle = 0;    // visits without information from the user
};

// Nothing switches processes while the users are being changed, so a round needs no lock.
struct dama_round {
    int number = 0;
    DamaParameters parameters;
    pcb* process = nullptr;
    bufqueue broadcasts; // what layer 2 sent on the round's ports outside a poll

    // Shared, since the process holds on to a user across its waits, during which the link may go down.
    std::vector<std::shared_ptr<DamaUser>> users;
    size_t current = 0;
    size_t ready_cursor = 0; // where the search for a user to serve in full duplex goes on
};

// The body of a round's process, until the node is reset.
void dama_roundproc(dama_round& round);

} // namespace kelo
