// Stands in for each of the product's programs and for its uninstaller.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR arguments, int show)
{
    (void)instance, (void)previous, (void)arguments, (void)show;
    char path[MAX_PATH] = "";
    GetModuleFileNameA(NULL, path, MAX_PATH);
    MessageBoxA(NULL, "This program is a placeholder. It does nothing, and it removes nothing.", path,
                MB_ICONINFORMATION);
    return 0;
}
