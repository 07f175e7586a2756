// Makes requests of the sound player, one for each line of input, and answers each with 1 for started or 0 for refused.
//
//   vemsetup_play CONTAINER     input: STREAM REPEATS ONLY_WHEN_IDLE PROTECT
#include "wizard/sound_player.h"

#include <fstream>
#include <iostream>
#include <iterator>

int main(int, char** argv)
{
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> container(std::istreambuf_iterator<char>(file), {});

    vemsetup::SoundPlayer player;
    std::int16_t stream = 0;
    unsigned repeats = 0;
    vemsetup::PlayFlags flags;
    while (std::cin >> stream >> repeats >> flags.only_when_idle >> flags.protect)
        std::cout << player.play(container, stream, repeats, flags) << std::endl;
}
