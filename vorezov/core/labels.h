// The KEY=VALUE labels of the status group. Most are also lines of the configuration file.
#pragma once

#include "core/settings.h"

#include <string>

namespace vorezov {

struct Label {
    std::string caption;
    // Greyed when false.
    bool enabled = true;
};

// "NAME=ON", or a greyed "NAME=OFF".
Label switch_label(const std::string& name, bool on);

Label mode_label(Mode mode);
Label detection_label(Detection detection);
Label tone_label(const Settings& settings);
Label beacon_label(const Settings& settings);
Label port_label(int port);

// For the personal message that is being repeated; 0 for none.
Label loop_label(const Settings& settings, int number);

} // namespace vorezov
