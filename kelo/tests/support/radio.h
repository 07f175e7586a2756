// Layer 2 of a node called NODE on two radio ports, 0 and 1, with the test at the other end of the channel.
//
// Frames are written as the monitor shows their control field, with any information behind a colon: "SABM+", "RR3-",
// "I01^:text". The digits are N(R) and N(S); the marks are 'v' response, '-' with F, '^' command, '+' with P.
// A path is written "SOURCE>DEST,DIGI*,DIGI", and a '!' behind the source marks a DAMA master.
#pragma once

#include "ax25/frame.h"
#include "ax25/link.h"
#include "port/driver.h"

#include <functional>
#include <string>
#include <vector>

namespace kelo::test {

using Bytes = std::vector<uint8_t>;

constexpr std::string_view user_to_node = "USER>NODE";

// The bytes of a frame.
Bytes make_frame(std::string_view frame, std::string_view path = user_to_node, uint8_t pid = pid_text);

// A buffer as a driver delivers it, not yet classified.
buffer* received_buffer(ByteView frame, int port = 0);

// Outgoing information.
buffer* information(std::string_view text, uint8_t pid = pid_text);

// Empties a link's receive queue: the information as text, indications as "<CONNECTED>" and the like.
std::string read_all(l2link& link);

struct SentFrame {
    int port;
    Bytes bytes;

    std::string text() const;
    std::string path() const;
};

class Radio : public drv_instance {
public:
    explicit Radio(unsigned buffers = 400, size_t links = 11);
    ~Radio();

    std::vector<SentFrame> sent;
    std::function<void(const SentFrame&)> on_send; // takes the place of `sent`

    // Makes the driver keep every frame until it is withdrawn.
    bool holds_frames = false;
    std::vector<const uint8_t*> held;

    // The frames sent since the last call, with blanks between them.
    std::string take_sent();

    // Puts a frame into the receive queue, for the next round of HDLC.
    void deliver(ByteView frame, int port = 0);

    // These run HDLC and return what it sends. `frames` are received one a round.
    std::string run();
    std::string hear(std::string_view frames, std::string_view path = user_to_node, uint8_t pid = pid_text);
    std::string pass(uint32_t ms);

    // Lets time pass until the timer has fired.
    std::string expire(const timer_entry& timer);

    // Lets a station connect, and returns its link with the CONNECTED indication read.
    l2link& connect(std::string_view path = user_to_node);

    // Queues a frame for each letter of `letters`, and returns what HDLC then sends.
    std::string queue(l2link& link, std::string_view letters);

    // Whether every buffer is back in the pool once the transmit ring has been swept.
    bool pool_is_whole();
};

// Takes buffers until only `left` are free, and gives them back at the end of its scope.
class Shortage {
public:
    explicit Shortage(unsigned left);
    ~Shortage() { qclear(taken_); }

private:
    bufqueue taken_;
};

} // namespace kelo::test
