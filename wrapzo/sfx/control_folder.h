// The private temporary folder that receives a package's control archive, with its settings and its banner.
#pragma once

#include "sfx/extractor.h"

namespace wrapzo {

class ControlFolder {
public:
    ControlFolder() = default;
    ControlFolder(const ControlFolder&) = delete;
    ControlFolder& operator=(const ControlFolder&) = delete;
    ~ControlFolder() { remove(); }

    // Each tells the user when it fails.
    bool create(const Extractor& extractor);
    bool unpack(const Extractor& extractor) const;

    std::string file(const char* name) const { return path_ + '\\' + name; }

    // Deletes the folder with all that is in it.
    void remove();

private:
    std::string path_;
};

} // namespace wrapzo
