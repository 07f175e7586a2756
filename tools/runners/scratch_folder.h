// An empty working directory for a test, so that the files it makes meet nobody else's.
#pragma once

#include <filesystem>
#include <random>
#include <string>

// Makes a new temporary folder the working directory, and removes it again at the end of its life.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::random_device random;
        do
            folder_ = std::filesystem::temp_directory_path() / ("test-" + std::to_string(random()));
        while (!std::filesystem::create_directory(folder_));
        std::filesystem::current_path(folder_);
    }

    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(folder_, ignored);
    }

    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
    std::filesystem::path previous_ = std::filesystem::current_path();
    std::filesystem::path folder_;
};
