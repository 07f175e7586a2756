// Fuzzers put the node back before each input, so that an input that finds a fault finds it alone.
#pragma once

namespace kelo::test {

// Ends what the last input left running, puts every table back and the clock at its start.
void fresh_input();

} // namespace kelo::test
