#include "win32/serial_port.h"

#include "win32/encoding.h"

namespace vorezov {

bool SerialPort::open(const std::string& comPortName)
{
    // No data is transferred, but some drivers refuse every call on a handle without these rights.
    comHandle =
        CreateFileW(widen(comPortName).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (comHandle != INVALID_HANDLE_VALUE && take_over_lines())
        return true;
    close();
    return false;
}

// Binary mode and every other flag off: no flow control, DTR and RTS low until they are asked for.
bool SerialPort::take_over_lines()
{
    DCB settings{};
    settings.DCBlength = sizeof settings;
    if (!GetCommState(comHandle, &settings))
        return false;
    settings.fBinary = TRUE;
    settings.fDtrControl = DTR_CONTROL_DISABLE;
    settings.fRtsControl = RTS_CONTROL_DISABLE;
    settings.fOutxCtsFlow = settings.fOutxDsrFlow = settings.fDsrSensitivity = FALSE;
    settings.fOutX = settings.fInX = settings.fTXContinueOnXoff = FALSE;
    settings.fParity = settings.fErrorChar = settings.fNull = settings.fAbortOnError = FALSE;
    return SetCommState(comHandle, &settings);
}

void SerialPort::close()
{
    if (comHandle != INVALID_HANDLE_VALUE)
        CloseHandle(comHandle);
    comHandle = INVALID_HANDLE_VALUE;
}

void SerialPort::set(ChannelMask channel, bool raised)
{
    if (channel == left_channel)
        EscapeCommFunction(comHandle, raised ? SETDTR : CLRDTR);
    else
        EscapeCommFunction(comHandle, raised ? SETRTS : CLRRTS);
}

ChannelMask SerialPort::squelch()
{
    DWORD status = 0;
    if (!GetCommModemStatus(comHandle, &status))
        return no_channel;
    return (status & MS_CTS_ON ? right_channel : no_channel) | (status & MS_DSR_ON ? left_channel : no_channel);
}

} // namespace vorezov
