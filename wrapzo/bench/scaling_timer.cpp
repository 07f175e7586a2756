// For scaling_bench.py: prints the seconds that a 32-bit copy takes.
// usage: scaling_timer FLAGS FROM_WIDTH FROM_HEIGHT TO_WIDTH TO_HEIGHT

#include "runners/benchmark.h"
#include "tests/support/imaging/image.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 6)
        return 2;
    const auto number = [&](int index) { return std::atoi(argv[index]); };
    wrapzo::test::Image source(BV_PIXEL_RGB32, number(2), number(3)), target(BV_PIXEL_RGB32, number(4), number(5));
    std::ranges::fill(source.bytes(), 100);
    std::printf("%f\n", benchmark::best_seconds([&] { target.copy_from(source, number(1)); }));
}
