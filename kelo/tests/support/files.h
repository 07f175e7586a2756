// Files in a test's working directory, as text.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace kelo::test {

// Empty when there is no such file.
inline std::string read_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

inline void write_file(const std::string& path, std::string_view content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// Everything that was written to the node's log file.
inline std::string logged()
{
    return read_file("KELO.LOG");
}

} // namespace kelo::test
