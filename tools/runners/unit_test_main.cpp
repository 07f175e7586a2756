#include "scratch_folder.h"

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    const ScratchFolder scratch;
    return RUN_ALL_TESTS();
}
