#include "os/terminal.h"

#include "os/program.h"
#include "os/system_path.h"

#include <fcntl.h>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace kelo {
namespace {

// Standard input and output are shared with the shell that started the node, so their flags are given back too.
struct SavedLine {
    termios settings;
    int input_flags;
    int output_flags;
};

int input_fd = -1;
int output_fd = -1;
std::optional<SavedLine> saved;

termios made_raw(termios settings)
{
    settings.c_iflag = IGNBRK | IGNPAR;
    settings.c_oflag &= ~OPOST;
    settings.c_cflag = (settings.c_cflag & CBAUD) | CS8 | CREAD | CLOCAL;
    settings.c_lflag &= ~(ISIG | ICANON | ECHO);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    return settings;
}

} // namespace

void term_open(std::string_view device)
{
    const int fd = open(system_path(device).c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        os_fail("term open");
    term_attach(fd, fd);
}

void term_raw()
{
    if (input_fd < 0)
        term_attach(STDIN_FILENO, STDOUT_FILENO);

    SavedLine line{.input_flags = fcntl(input_fd, F_GETFL), .output_flags = fcntl(output_fd, F_GETFL)};
    if (tcgetattr(input_fd, &line.settings) != 0)
        os_fail("ioctl 1");
    const termios raw = made_raw(line.settings);
    if (tcsetattr(input_fd, TCSANOW, &raw) != 0)
        os_fail("ioctl 2");
    fcntl(input_fd, F_SETFL, line.input_flags | O_NONBLOCK);
    fcntl(output_fd, F_SETFL, line.output_flags | O_NONBLOCK);
    saved = line;
}

bool tty_restore()
{
    if (!saved)
        return true;
    const SavedLine line = *saved;
    saved.reset();
    fcntl(input_fd, F_SETFL, line.input_flags);
    fcntl(output_fd, F_SETFL, line.output_flags);
    return tcsetattr(input_fd, TCSANOW, &line.settings) == 0;
}

int term_input()
{
    return input_fd;
}

int term_output()
{
    return output_fd;
}

void term_attach(int input, int output)
{
    input_fd = input;
    output_fd = output;
}

} // namespace kelo
