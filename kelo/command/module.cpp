#include "command/module.h"

#include "command/external.h"
#include "os/clock.h"
#include "runtime/log.h"
#include "runtime/process.h"

#include <algorithm>
#include <array>

namespace kelo {
namespace {

// A scan reads each slot when it gets there, so modules may come and go while a handler waits.
std::array<const module_desc*, 16> module_table{};

template <class Predicate>
const module_desc* find_module(Predicate wanted)
{
    for (const module_desc* module : module_table)
        if (module && wanted(*module))
            return module;
    return nullptr;
}

} // namespace

void module_reset()
{
    module_table.fill(nullptr);
}

ModuleSlot plug_in(const module_desc& module)
{
    if (module.check_word != module_check_word) {
        netlog("Incompatible version %lx (%p)", module.check_word, &module);
        return nullptr;
    }
    if (find_module([&](const module_desc& other) { return other.number == module.number; })) {
        netlog("Cannot be started twice (%d)", module.number);
        return nullptr;
    }
    const auto slot = std::ranges::find(module_table, nullptr);
    if (slot == module_table.end())
        return nullptr;
    *slot = &module;
    if (module.operations)
        module.operations->service = static_cast<uint8_t>((slot - module_table.begin()) | module_service_flag);
    return &*slot;
}

void plug_out(ModuleSlot slot)
{
    const auto is_that_slot = [slot](const module_desc* const& entry) { return &entry == slot && entry; };
    if (std::ranges::any_of(module_table, is_that_slot))
        *slot = nullptr;
    else
        netlog("!Illegal call: plug_out(%p)", slot);
}

bool plug_hook(buffer* frame)
{
    return find_module([frame](const module_desc& module) { return module.hook && module.hook(frame); });
}

bool plug_command(std::string_view word, std::string_view arguments)
{
    return find_module([&](const module_desc& module) { return cmdtab_exec(module.commands, word, arguments); });
}

uint8_t plug_offer_connect(const ax25_addr& call, uint8_t default_service, int port, char layer)
{
    const module_desc* taker = find_module([&](const module_desc& module) {
        return module.operations && module.operations->connect && module.operations->connect(call, port, layer);
    });
    return taker ? taker->operations->service : default_service;
}

const module_ops* plug_ops(uint8_t service)
{
    const module_desc* module = module_table[service % module_table.size()];
    return module ? module->operations : nullptr;
}

void plug_help()
{
    for (const module_desc* module : module_table)
        if (module)
            cmdtab_list(module->commands);
    xcmd_list();
}

module_service* plug_wait(uint16_t identifier, uint32_t ms)
{
    const auto offers_it = [identifier](const module_desc& module) {
        return module.service && module.service->identifier == identifier;
    };
    const uint32_t deadline = msclock() + ms;
    for (;;) {
        if (const module_desc* module = find_module(offers_it)) {
            ++module->service->use_count;
            return module->service;
        }
        if (clock_reached(msclock(), deadline) || proc_ending())
            return nullptr;
        proc_sleep(1);
    }
}

} // namespace kelo
