// Runs a fuzzer's entry point over every file of its corpus, so that inputs that once found a fault stay tested. With
// --reverse it takes them in the opposite order, which shows whether an input depends on those before it.

#include "scratch_folder.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" [[gnu::weak]] int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv)
{
    const bool is_reversed = argc == 3 && std::string_view(argv[2]) == "--reverse";
    if (argc != 2 && !is_reversed) {
        std::cerr << "usage: " << argv[0] << " CORPUS_FOLDER [--reverse]\n";
        return 2;
    }
    const std::filesystem::directory_iterator corpus(std::filesystem::absolute(argv[1]));
    std::vector<std::filesystem::path> inputs(begin(corpus), end(corpus));
    std::ranges::sort(inputs);
    if (is_reversed)
        std::ranges::reverse(inputs);

    const ScratchFolder scratch;
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    for (const auto& input : inputs) {
        std::cerr << input.filename().string() << '\n';
        std::ifstream file(input, std::ios::binary);
        const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(file), {});
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    return inputs.empty() ? 1 : 0;
}
