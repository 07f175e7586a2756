// A user for the running process, with no connection behind it: it keeps what is printed and types what it is given.
#pragma once

#include "runtime/process.h"
#include "runtime/user.h"

#include <utility>

namespace kelo::test {

struct FakeUser : User {
    std::string output;
    std::string input; // when it is used up, the user has gone

    explicit FakeUser(std::string_view callsign = "N0USR", bool is_sysop = false)
    {
        io = &fake_io;
        call = ax25_aton(callsign);
        calltext = ax25_ntoa_call(call).view();
        sysop = is_sysop;
        process_->user = this;
    }

    FakeUser(const FakeUser&) = delete;
    FakeUser& operator=(const FakeUser&) = delete;
    ~FakeUser() { process_->user = nullptr; }

    // What has been printed since the last call.
    std::string take_output() { return std::exchange(output, {}); }

private:
    static FakeUser& self(User& user) { return static_cast<FakeUser&>(user); }
    static void keep_output(User& user, char c) { self(user).output += c; }
    static bool has_input(User& user) { return !self(user).input.empty(); }

    static int next_input(User& user)
    {
        std::string& typed = self(user).input;
        if (typed.empty())
            return end_of_input;
        const auto byte = static_cast<unsigned char>(typed.front());
        typed.erase(0, 1);
        return byte;
    }

    static constexpr UserIo fake_io{
        .put = keep_output,
        .flush = [](User&) {},
        .get = next_input,
        .input_ready = has_input,
    };

    pcb* process_ = proc_current();
};

} // namespace kelo::test
