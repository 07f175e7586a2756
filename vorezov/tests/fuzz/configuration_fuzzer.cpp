// Any text gives settings that survive being saved and loaded, and codes that can be looked up.
#include "core/configuration.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vorezov;
    const Settings settings = parse_configuration(std::string(data, data + size));
    const std::string saved = format_configuration(settings);
    if (format_configuration(parse_configuration(saved)) != saved)
        std::abort();
    for (const std::string& item : settings.codes.items())
        if (!settings.codes.find(item.substr(0, item.find(' '))))
            std::abort();
    return 0;
}
