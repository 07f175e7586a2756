#include "daemons/cu.h"

#include "port/device.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "runtime/user.h"

namespace kelo {
namespace {

constexpr size_t longest_options = 80;

// A line that never falls silent must not keep the user from typing.
constexpr size_t bytes_per_turn = 256;

constexpr std::uint32_t congestion_pause_ms = 50;

std::int32_t ask(const dev_entry& line, PortParam id)
{
    return line.ops->getparam(line.instance, 0, id);
}

bool takes_more(const dev_entry& line)
{
    return ask(line, PortParam::txlevel) == 0;
}

// False when the user's connection has ended.
bool pass_typed_input(const dev_entry& line)
{
    while (user_inputready() && takes_more(line)) {
        const int byte = user_getc();
        if (byte == end_of_input)
            return false;
        line.ops->setparam(line.instance, 0, PortParam::data, byte);
    }
    return true;
}

// False when nothing had arrived.
bool show_line_input(const dev_entry& line)
{
    size_t shown = 0;
    for (; shown < bytes_per_turn; ++shown) {
        const std::int32_t byte = ask(line, PortParam::data);
        if (byte < 0)
            break;
        user_putraw(static_cast<char>(byte));
    }
    return shown > 0;
}

// Output to the user may use up triggers, so it waits only after a turn that found nothing to show.
void run_terminal(const dev_entry& line)
{
    bool& stop = proc_current()->stop;
    stop = false;
    while (!stop && !proc_ending() && pass_typed_input(line)) {
        if (show_line_input(line) || stop)
            continue;
        if (takes_more(line))
            proc_await();
        else
            proc_wait_ms(congestion_pause_ms);
    }
    stop = true;
}

const drv_entry* find_driver(const dev_entry& device)
{
    constexpr std::string_view name = "cu";
    const drv_entry* driver = drv_find(drv_key(device, name));
    if (!driver)
        user_printf("Driver '%s' not found.\n\n", name);
    else if (driver->maxports != 0)
        user_printf("Driver '%s' not valid for CU.\n\n", name);
    else
        return driver;
    return nullptr;
}

} // namespace

int32_t xcmd_cu(Arguments argv)
{
    const auto options = argv.size() > 2 ? argjoin(argv.subspan(2), longest_options) : std::nullopt;
    if (!options) {
        user_printf("Usage: %s <device> <baud> [<driver specific options>]\n", argv[0]);
        return 0;
    }
    dev_entry* device = dev_find_free(argv[1]);
    const drv_entry* driver = device ? find_driver(*device) : nullptr;
    if (!driver || !dev_claim(*device, *driver, 0, *options, nullptr))
        return 0;

    run_terminal(*device);
    dev_release(*device);
    return 0;
}

} // namespace kelo
