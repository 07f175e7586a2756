// The cost of the busiest capture block: both radios active, recorded, and analysed for CTCSS and DTMF.
#include "core/detection.h"
#include "core/recording.h"
#include "runners/benchmark.h"

#include <random>

int main()
{
    using namespace vorezov;
    Settings settings;
    settings.tone = settings.dtmf = true;
    Bytes block(capture_block_bytes);
    std::ranges::generate(block, std::mt19937());
    Recording recording;
    recording.Alloc_Mem(capture_block_bytes);

    Hearing hearing;
    const auto one_block = [&] {
        hearing = hear(block, settings, true);
        recording.restart();
        recording.append(block);
    };
    const double seconds = benchmark::best_seconds(one_block, 50);
    const double length = static_cast<double>(capture_block_bytes) / radio_format.bytes_per_second;
    benchmark::report("vorezov: a block with tone and DTMF / 1 % of its length", seconds * 1e3, length * 10, "ms", 1);
    return hearing.active == both_channels ? 0 : 1;
}
