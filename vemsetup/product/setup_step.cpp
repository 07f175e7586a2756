#include "product/setup_step.h"

#include "install/file_system.h"
#include "install/registration.h"
#include "payload/names.h"
#include "product/system_steps.h"
#include "wizard/backdrop.h"
#include "wizard/locations_page.h"
#include "wizard/progress_page.h"
#include "wizard/sound_player.h"
#include "wizard/text_pages.h"

namespace vemsetup {
namespace {

constexpr int payload_resource = 101;
constexpr std::uint32_t text_group = 0;
constexpr std::uint32_t setup_file_group = 1;
constexpr std::uint32_t directive_group = 2;

namespace page {
constexpr int start = 0;
constexpr int welcome = 1;
constexpr int agreement = 2;
constexpr int locations = 3;
constexpr int progress = 4;
constexpr int finish = 5;
} // namespace page

struct Sound {
    const char* entry;
    std::int16_t stream;
    unsigned repeats = 1;
    PlayFlags flags;
};

constexpr Sound intro_sound{"VemSetupIntro2.vem", 0, 1, {.protect = true}};
constexpr Sound installed_sound{"VemSetupDJFX.vem", 0};
constexpr Sound slide_sound{"VemSetupDJFX.vem", 1, repeat_for_ever};
constexpr Sound arrival_sound{"VemSetupDJFX.vem", 2};

std::optional<SoundPlayer> player;
std::string build_date;

int setup_file(std::string_view name)
{
    return PayloadFind(installation.payload, setup_file_group, name);
}

void play(const Sound& sound)
{
    const Bytes container = PayloadDataPointer(installation.payload, setup_file(sound.entry)).value_or(Bytes{});
    player->play(container, sound.stream, sound.repeats, sound.flags);
}

bool read_texts()
{
    constexpr std::size_t date_without_time = 11;
    bool complete = true;
    const auto text = [&complete](std::string_view name) {
        const auto found = payload_text(installation.payload, text_group, name);
        complete = complete && found;
        return std::string(found.value_or(""));
    };

    installation.maker = text("?Company");
    installation.web_site = text("?WebSite");
    installation.product = text("?Desc");
    installation.main_program = text("?MainEXE");
    installation.version = text("?Major") + '.' + text("?Minor") + '.' + text("?Build");
    installation.group_folder = with_backslash(installation.programs_folder + text("?DefGroup"));
    const std::string location = with_backslash(text("?DefLocation"));
    installation.install_folder = location.starts_with(':') ? windows_folder().substr(0, 1) + location : location;
    build_date = text("?Date").substr(0, date_without_time);
    if (!installation.product.empty())
        wizard.caption += " - " + installation.product;
    return complete;
}

bool load_pictures()
{
    constexpr SlotLayout layout{.margin = {20, 20}};
    return LoadSlotBitmap(setup_file("vemaudiologo.bmp"), Slot::top_left, layout) &&
           LoadSlotBitmap(setup_file("website.bmp"), Slot::top_right, layout) &&
           LoadSlotBitmap(setup_file("slogan.bmp"), Slot::bottom_right, layout);
}

int initialise()
{
    installation.directive_group = directive_group;
    installation.os_demands = {.accepted = 0xFFFF,
                               .refused = static_cast<unsigned>(OsType::nt_3) | static_cast<unsigned>(OsType::nt_4),
                               .administrator = true};
    player.emplace();
    return read_texts() && load_pictures() ? result::done : result::error;
}

int show_agreement(Slide direction)
{
    const auto agreement = read_entry_text(installation.payload, setup_file("agreement.txt"));
    if (!agreement) {
        ShowSetupError(SetupError::general);
        return engine_step::end;
    }
    return ShowAgreementPage(direction,
                             "You must first accept the license agreement associated with this package:", *agreement);
}

int show_finish(Slide direction)
{
    const std::string& product = installation.product;
    if (installation.restart_counter != 0)
        return ShowFinishPage(direction,
                              product + " has been successfully set up. You will need to restart your computer before "
                                        "you can run it. Click \"Finish\" to restart your computer now.",
                              "Restart computer", true);
    return ShowFinishPage(
        direction,
        product + " has been successfully set up on your computer. Click \"Finish\" to start the program now.",
        "Start " + product, true);
}

int show_page(int step)
{
    const std::string& product = installation.product;
    const Slide direction = wizard.previous_step <= step ? Slide::left : Slide::right;
    switch (step) {
    case page::welcome:
        return ShowWelcomePage(direction,
                               "This setup program will install " + product + " version " + installation.version +
                                   ", built " + build_date +
                                   ", on to your computer.\r\n\r\nClose any other programs you are currently "
                                   "running then click the \"Next\" button to proceed.\r\n\r\n" +
                                   installation.web_site);
    case page::agreement:
        return show_agreement(direction);
    case page::locations:
        return ShowLocationsPage(direction, "To start installing " + product +
                                                " on to your computer click on the \"Begin Installing Files\" button "
                                                "below.");
    case page::progress:
        return ShowProgressPage(direction, "Setup is now installing " + product + " on to your computer...");
    case page::finish:
        return show_finish(direction);
    default:
        return result::by_default;
    }
}

int enter_page(int step)
{
    if (step == page::start) {
        play(intro_sound);
        return page::welcome;
    }
    const int answer = show_page(step);
    if (answer == result::handled)
        play(arrival_sound);
    return answer;
}

void request_follow_up(bool wanted)
{
    if (installation.restart_counter != 0) {
        WriteRunOnce();
        wizard.at_exit.restart = wanted;
    } else if (wanted) {
        wizard.at_exit.program = main_program_path();
    }
}

int leave_page(int step, Button button)
{
    if (step == page::finish)
        request_follow_up(button == Button::forward);
    if (step == page::finish || button == Button::exit) {
        ClosePage(Slide::none);
        return engine_step::end;
    }

    const bool back = button == Button::back && (step == page::agreement || step == page::locations);
    if (!back && button != Button::forward)
        return result::by_default;
    play(slide_sound);
    ClosePage(back ? Slide::right : Slide::left);
    return back ? step - 1 : step + 1;
}

int page_step(int step, Entering entering, Button button)
{
    if (entering == Entering::page)
        return enter_page(step);
    if (entering == Entering::no)
        return leave_page(step, button);
    play(installed_sound);
    return result::handled;
}

} // namespace

int SetupStep(int step, Entering entering, Button button)
{
    switch (step) {
    case engine_step::before_payload:
        wizard.payload_id = payload_resource;
        return result::done;
    case engine_step::initialise:
        return initialise();
    case engine_step::shut_down:
        player.reset();
        return result::done;
    case engine_step::link_and_register:
        return link_and_adjust_system();
    default:
        return step < engine_step::first_phase ? page_step(step, entering, button) : result::by_default;
    }
}

} // namespace vemsetup
