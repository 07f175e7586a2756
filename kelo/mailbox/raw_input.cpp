#include "mailbox/raw_input.h"

#include "runtime/text.h"
#include "session/session_io.h"

#include <utility>

namespace kelo {
namespace {

constexpr std::string_view control_z = "\x1A";
constexpr std::string_view end_marker = "***END";
constexpr std::string_view lower_end_marker = "***end";

} // namespace

std::optional<std::string> read_raw_line()
{
    std::string line;
    while (!line.ends_with('\r') && line.size() < max_info_length) {
        const auto piece = user_getline_buf();
        if (!piece)
            return std::nullopt;
        line += *piece;
    }
    return line;
}

void quit_on_lost_input()
{
    if (User* user = current_user())
        user->quit = true;
}

std::optional<TextPiece> TypedText::next()
{
    while (const auto piece = user_getline_buf()) {
        pending_ += *piece;
        if (const std::size_t marker = find_marker(); marker != std::string::npos)
            return TextPiece{.text = take(marker), .is_last = true};
        if (pending_.ends_with('\r'))
            return TextPiece{.text = take(pending_.size()), .is_line = !std::exchange(inside_line_, false)};
        if (pending_.size() > max_info_length) {
            inside_line_ = true;
            // What is held back may be the start of a marker.
            return TextPiece{.text = take(pending_.size() - end_marker.size())};
        }
    }
    return std::nullopt;
}

std::size_t TypedText::find_marker() const
{
    const std::string text = marker_case_ == MarkerCase::any ? strupr(pending_) : pending_;
    for (const std::string_view marker : {control_z, end_marker, lower_end_marker})
        if (const std::size_t position = text.find(marker); position != std::string::npos)
            return position;
    return std::string::npos;
}

std::string TypedText::take(std::size_t count)
{
    std::string text = pending_.substr(0, count);
    pending_.erase(0, count);
    return text;
}

} // namespace kelo
