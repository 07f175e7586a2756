#include "core/labels.h"

namespace vorezov {

Label switch_label(const std::string& name, bool on)
{
    return {name + (on ? "=ON" : "=OFF"), on};
}

Label mode_label(Mode mode)
{
    switch (mode) {
    case Mode::transponder:
        return {"MODE=DUP/TRSP"};
    case Mode::repeater:
        return {"MODE=DUP/RPT"};
    case Mode::mixed_left:
        return {"MODE=DUP/RPT+TRSP"};
    case Mode::mixed_right:
        return {"MODE=DUP/TRSP+RPT"};
    default:
        return {"MODE=VOREZOV"};
    }
}

Label detection_label(Detection detection)
{
    return {detection == Detection::audio ? "DETECT=AUDIO" : "DETECT=RADIO"};
}

Label tone_label(const Settings& settings)
{
    Label label = switch_label("TONE", settings.tone);
    if (label.enabled)
        label.caption += settings.labelled_audible() ? " (AUDIO)" : " (CTCSS)";
    return label;
}

Label beacon_label(const Settings& settings)
{
    Label label = switch_label(name_of(MessageId::beacon), settings.message(MessageId::beacon).enabled);
    if (label.enabled)
        label.caption += ".." + std::to_string(settings.beacon_period) + (settings.beacon_period_changed ? "mn" : "'");
    return label;
}

Label port_label(int port)
{
    return port == 0 ? Label{"COM=NO", false} : Label{"COM=COM" + std::to_string(port)};
}

Label loop_label(const Settings& settings, int number)
{
    if (number == 0)
        return {"MSG=NO", false};
    const int period = settings.message(personal_message(number)).period;
    return {"MSG" + std::to_string(number) + "=ON.." + std::to_string(period) + "s"};
}

} // namespace vorezov
