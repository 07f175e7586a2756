// The program's one window: it gives the repeater its devices, feeds it their events and shows its state.
#pragma once

#include "win32/configuration_file.h"
#include "win32/dialogs.h"
#include "win32/menus.h"
#include "win32/serial_port.h"
#include "win32/sound_card.h"

namespace vorezov {

class SteadyClock final : public Clock {
public:
    Milliseconds now() override;
    void WaitRxDelay(Milliseconds delay) override;
};

class TForm1 {
public:
    explicit TForm1(HINSTANCE instance);
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Shows the window, starts the repeater and returns the exit status when the window has been closed.
    int run(int show_command);

private:
    static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    bool handle(UINT message, WPARAM wparam, LPARAM lparam);
    void refresh();
    void MenuAideClick();
    void AboutClick();

    HWND window_;
    SoundCard sound_{window_};
    SerialPort port_;
    SteadyClock clock_;
    Boxes boxes_{window_, [this] { refresh(); }};
    CommonDialogs dialogs_{window_};
    ConfigurationFile file_;
    Repeater repeater_{{sound_, port_, clock_, boxes_, file_}};
    Panels panels_{repeater_, boxes_, dialogs_};
    Controls controls_{window_, repeater_.settings().language};
    Bindings ui_{repeater_, panels_, controls_};
    MenuBar menu_bar_{window_, repeater_.settings().language,
                      make_menus(ui_, [this] { MenuAideClick(); }, [this] { AboutClick(); })};
};

} // namespace vorezov
