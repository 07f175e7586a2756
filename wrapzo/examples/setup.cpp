// The setup program of the example package. It only shows how it was started.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    MessageBoxA(nullptr, GetCommandLineA(), "The setup program was started", MB_ICONINFORMATION);
    return 0;
}
