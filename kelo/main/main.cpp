// The program's entry: the command line and the operator's terminal.
#include "main/startup.h"
#include "os/child.h"
#include "os/program.h"
#include "os/terminal.h"
#include "runtime/format.h"
#include "runtime/options.h"
#include "runtime/process.h"

#include <vector>

namespace kelo {
namespace {

void print_usage(std::string_view program)
{
    os_print(formatted("%s -[opt] [<boot-cmd-file>]\nopt:      c <com> communications device\n", program));
    os_print(formatted("\n\n\texample: %s -c /dev/ptype\n", program));
}

// Returns only when the command line is wrong.
void run(std::span<const std::string_view> argv)
{
    std::string_view device;
    OptionScan scan{.opterr = false};
    for (int option = 0; (option = xgetopt(scan, argv, "c:C:")) != end_of_options; device = scan.optarg) {
        if (option == '?') {
            os_print(scan.error);
            print_usage(argv.front());
            return;
        }
    }

    os_ignore_broken_pipes();
    os_end_children_on_signals();
    if (!device.empty())
        term_open(device);
    proc_init_main("TERM");
    term_raw();
    node_start(scan.optind < argv.size() ? argv[scan.optind] : "AUTOBOOT");
}

} // namespace
} // namespace kelo

int main(int argc, char** argv)
{
    kelo::run(std::vector<std::string_view>(argv, argv + argc));
    return 0;
}
