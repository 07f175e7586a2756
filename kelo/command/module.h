// The registry of the optional parts that are running. Through it the rest of the node offers them frames, command
// words and connect requests without knowing them. Whoever registered first is asked first.
#pragma once

#include "command/interpreter.h"

#include <cstdint>

namespace kelo {

struct ax25_addr;
struct buffer;
struct user_session;

constexpr uint32_t module_check_word = 0x516F7675; // "Qovu"

// Set in the service number of a module; the low bits are its slot.
constexpr uint8_t module_service_flag = 0x80;

// How a module serves connections.
struct module_ops {
    // True when the module takes the connection. `layer` is the connection's type letter.
    bool (*connect)(const ax25_addr& call, int port, char layer) = nullptr;
    void (*session)(user_session& session) = nullptr;
    uint8_t service = 0; // set at registration
    std::string_view name = {};
};

// The head of a record of methods that a module offers to others, who find it with plug_wait.
struct module_service {
    uint16_t identifier = 0;
    uint16_t use_count = 0;
};

// The identifier that is made of two letters.
constexpr uint16_t service_identifier(char first, char second)
{
    return static_cast<uint16_t>(first << 8 | second);
}

// Static data of a module; it outlives the registration.
struct module_desc {
    cmd_table commands = {};
    bool (*hook)(buffer* frame) = nullptr; // true when it has taken the frame
    module_ops* operations = nullptr;
    module_service* service = nullptr;
    uint32_t check_word = module_check_word;
    int16_t number = 0; // one for each kind of module
};

using ModuleSlot = const module_desc**;

// Registers a module. Null when its check word is wrong, its number is registered already or no slot is free.
ModuleSlot plug_in(const module_desc& module);

// Forgets every module, as at the node's start.
void module_reset();

// Frees the slot that plug_in returned.
void plug_out(ModuleSlot slot);

// Keeps a module registered until the end of the scope.
class PluggedModule {
public:
    explicit PluggedModule(const module_desc& module) : slot_(plug_in(module)) {}
    PluggedModule(const PluggedModule&) = delete;
    PluggedModule& operator=(const PluggedModule&) = delete;
    ~PluggedModule()
    {
        if (slot_)
            plug_out(slot_);
    }

    // Whether the registry took the module.
    explicit operator bool() const { return slot_ != nullptr; }

private:
    ModuleSlot slot_;
};

// Offers a received frame to the modules. False when none took it; the caller still owns it then.
bool plug_hook(buffer* frame);

// Runs a command of a module. False when none knows the word.
bool plug_command(std::string_view word, std::string_view arguments);

// The service number of the first module that takes the connect request, or else `default_service`.
uint8_t plug_offer_connect(const ax25_addr& call, uint8_t default_service, int port, char layer);

// The operations behind a module's service number; null when that module has gone meanwhile.
const module_ops* plug_ops(uint8_t service);

// Lists the commands of every module and then the external commands.
void plug_help();

// Waits up to `ms` for a module that offers the service, and counts one use of it. Null when none appears.
module_service* plug_wait(uint16_t identifier, uint32_t ms);

} // namespace kelo
