// WAV files: the voice messages that are read, and the recordings that are saved.
#pragma once

#include "core/channels.h"
#include "core/texts.h"

#include <istream>
#include <optional>
#include <string>
#include <variant>

namespace vorezov {

struct Wave {
    AudioFormat format;
    Bytes samples;
};

// The system's error number when the file cannot be opened for reading.
std::optional<int> open_error(const std::string& path);

// Reads mono or stereo PCM whose first chunk is its format. No size in the file is believed before it has been
// checked against the file's length. Throws std::bad_alloc when the samples do not fit in memory.
std::variant<Wave, Error> read_wave(std::istream& file);
std::variant<Wave, Error> load_wave(const std::string& path);

// Writes the file, or else leaves none of it behind.
std::optional<Error> save_wave(const std::string& path, const Wave& wave);

} // namespace vorezov
