#include "os/serial.h"

#include "os/system_path.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace kelo {
namespace {

struct LineSpeed {
    std::int32_t baud;
    speed_t code;
};

constexpr LineSpeed line_speeds[] = {
    {1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},
    {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800},
};

constexpr cc_t read_batch_bytes = 16;
constexpr cc_t read_batch_tenths = 2;

const LineSpeed* find_speed(std::int32_t baud)
{
    const auto* speed = std::ranges::find(line_speeds, baud, &LineSpeed::baud);
    return speed == std::end(line_speeds) ? nullptr : speed;
}

} // namespace

bool serial_speed_supported(std::int32_t baud)
{
    return find_speed(baud) != nullptr;
}

SerialLine::SerialLine() = default;

SerialLine::~SerialLine()
{
    if (!former_settings_)
        return;

    // Closing would stop the whole program until a slow line has sent its last byte.
    if (int unsent = 0; ioctl(fd(), TIOCOUTQ, &unsent) == 0 && unsent > 0)
        tcflush(fd(), TCOFLUSH);
    tcsetattr(fd(), TCSANOW, former_settings_.get());
}

bool SerialLine::open(std::string_view path)
{
    descriptor_ = Descriptor(::open(system_path(path).c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    return static_cast<bool>(descriptor_);
}

bool SerialLine::make_raw(std::int32_t baud)
{
    termios settings{};
    if (tcgetattr(fd(), &settings) != 0)
        return false;
    former_settings_ = std::make_unique<termios>(settings);

    settings.c_iflag = IGNBRK | IGNPAR;
    settings.c_oflag = 0;
    settings.c_cflag = CS8 | CREAD | CLOCAL;
    settings.c_lflag = 0;
    settings.c_cc[VMIN] = read_batch_bytes;
    settings.c_cc[VTIME] = read_batch_tenths;
    return cfsetspeed(&settings, find_speed(baud)->code) == 0 && tcsetattr(fd(), TCSANOW, &settings) == 0;
}

} // namespace kelo
