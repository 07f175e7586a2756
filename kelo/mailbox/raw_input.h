// Unedited input from the current user, whatever the frames that it comes in. Notices stay pending meanwhile.
#pragma once

#include <optional>
#include <string>

namespace kelo {

// A line with its CR, or the start of one that is longer than a frame. Nothing when the input ends first.
std::optional<std::string> read_raw_line();

// Ends the session of a user whose input has ended in the middle of a command.
void quit_on_lost_input();

struct TextPiece {
    std::string text;
    bool is_line = false; // a whole line, from its start to its CR
    bool is_last = false; // the end marker followed; the rest of its line is dropped
};

// A text that the user ends with ^Z or "***END". Neither needs a CR behind it.
class TypedText {
public:
    enum class MarkerCase { upper_or_lower, any };

    explicit TypedText(MarkerCase marker_case) : marker_case_(marker_case) {}

    // The next line, or part of a long one. Nothing when the input ends first.
    std::optional<TextPiece> next();

private:
    std::size_t find_marker() const;
    std::string take(std::size_t count);

    MarkerCase marker_case_;
    std::string pending_;
    bool inside_line_ = false;
};

} // namespace kelo
