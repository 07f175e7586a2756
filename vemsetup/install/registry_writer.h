// Registry changes that go into the install log. Their paths begin with a root such as "HKLM\".
#pragma once

#include "install/installation.h"

namespace vemsetup {

// The root that a path's first five characters name, in any case. Null when they name none.
HKEY RegistryRootFromPath(std::string_view path);

// Creates the missing levels of a key, and sets its default value when a text is given.
bool RegCreateKeyPath(const std::string& path, const std::optional<std::string>& text = {}, WriteFlags flags = {});

// Sets the text value that the last level of `path` names, creating its key.
bool RegWriteValuePath(const std::string& path, const std::string& text, WriteFlags flags = {});

} // namespace vemsetup
