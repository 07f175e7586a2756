#include "core/recording.h"

#include "core/numbers.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vorezov {
namespace {

constexpr int decibels_per_step = 3;

int attenuated_distance(int distance, int soundLevelStep)
{
    switch (soundLevelStep) {
    case 0:
        return distance;
    case 1:
        return distance / 2 + distance / 4;
    case 2:
        return distance / 2;
    case 3:
        return distance / 2 - distance / 8;
    default:
        return distance / 4;
    }
}

} // namespace

std::size_t Recording::bytes_for(int seconds)
{
    constexpr std::size_t spare_seconds = 5;
    return (seconds + spare_seconds) * radio_format.bytes_per_second;
}

bool Recording::Alloc_Mem(std::size_t recordBufferBytes)
{
    try {
        recordBuffer.reserve(recordBufferBytes);
        recordBuffer.resize(recordBufferBytes);
        recordBuffer.shrink_to_fit();
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::size_t* position : {&recordLength, &replaySize, &replayPos})
        *position = std::min(*position, recordBufferBytes);
    return true;
}

void Recording::Free_unlock()
{
    *this = {};
}

void Recording::append(ByteView block)
{
    const std::size_t count = std::min(block.size(), recordBuffer.size() - recordLength);
    std::copy_n(block.data(), count, recordBuffer.data() + recordLength);
    recordLength += count;
}

void Recording::calibrate(Milliseconds length)
{
    if (recordLength != 0)
        rateFactor = std::chrono::duration<double>(length).count() * radio_format.bytes_per_second / recordLength;
}

int Recording::seconds() const
{
    return static_cast<int>(std::lrint(rateFactor * replaySize / radio_format.bytes_per_second));
}

Bytes Recording::FillReplayBlock(int level)
{
    const int soundLevelStep = rounded_quotient(-level, decibels_per_step);
    Bytes block(replayPos < replaySize ? std::min(output_block_bytes, replaySize - replayPos) : 0);
    // Division truncates towards zero, so both half-waves are treated alike.
    for (std::uint8_t& sample : block)
        sample = sample_midpoint + attenuated_distance(recordBuffer[replayPos++] - sample_midpoint, soundLevelStep);
    return block;
}

std::size_t Recording::saved_size(SaveOptions options) const
{
    const std::size_t size = replaySize / options.decimation / (options.channels == SavedChannels::stereo ? 1 : 2);
    return size - size % 2;
}

Wave Recording::to_wave(SaveOptions options) const
{
    const std::uint16_t channels = options.channels == SavedChannels::stereo ? 2 : 1;
    const std::uint32_t rate = radio_format.rate / options.decimation;
    const std::size_t first = options.channels == SavedChannels::right ? 1 : 0;
    const std::size_t stride = static_cast<std::size_t>(options.decimation) * radio_format.block_align;

    Wave wave{{channels, rate, rate * channels, channels, radio_format.bits}, Bytes(saved_size(options))};
    for (std::size_t i = 0; i < wave.samples.size(); ++i)
        wave.samples[i] = recordBuffer[i / channels * stride + first + i % channels];
    return wave;
}

} // namespace vorezov
