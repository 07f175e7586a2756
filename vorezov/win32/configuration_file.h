// Vorezov.ini, beside the program: read-only between saves, and in the ANSI code page.
#pragma once

#include "core/platform.h"

namespace vorezov {

class ConfigurationFile final : public ConfigurationStore {
public:
    // Falls back on the current directory's file when the program's folder has none.
    std::string load() override;
    // Also makes the program's folder the current directory.
    bool save(const std::string& text) override;
};

} // namespace vorezov
