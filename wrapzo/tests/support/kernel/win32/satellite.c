// The satellite module has code so that tests can see whether it is run. It also serves as a self-registering DLL.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void* reserved)
{
    (void)instance;
    (void)reason;
    (void)reserved;
    return SetEnvironmentVariableA("SATELLITE_RAN", "1");
}

__declspec(dllexport) HRESULT WINAPI DllRegisterServer(void)
{
    return MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_ITF, 42);
}
