#include "product/setup_step.h"
#include "wizard/setup_main.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    return vemsetup::SetupWinMain(instance, vemsetup::SetupStep);
}
