#include "ax25/frame.h"

#include "ax25/hooks.h"

namespace kelo {
namespace {

enum class Direction { command, response, either };

struct TypeRow {
    std::string_view name;
    uint8_t control_mask;
    uint8_t control;
    uint8_t frame_class;
    Direction direction;
};

constexpr uint8_t u_mask = 0xFF & ~code_final;
constexpr unsigned rows_per_type = 4;

// In the order of FrameType. The last row matches every control byte.
constexpr std::array<TypeRow, 11> types = {{
    {"I", 0x01, 0x00, class_i, Direction::command},
    {"RR", 0x0F, 0x01, class_s, Direction::either},
    {"RNR", 0x0F, 0x05, class_s, Direction::either},
    {"REJ", 0x0F, 0x09, class_s, Direction::either},
    {"SABM", u_mask, 0x2F, class_u, Direction::command},
    {"DISC", u_mask, 0x43, class_u, Direction::command},
    {"DM", u_mask, 0x0F, class_u, Direction::response},
    {"UA", u_mask, 0x63, class_u, Direction::response},
    {"FRMR", u_mask, 0x87, class_u, Direction::either},
    {"UI", u_mask, 0x03, class_ui, Direction::either},
    {"UNDEF", 0x00, 0x00, 0, Direction::either},
}};

const TypeRow& type_row(const buffer& frame)
{
    return types[std::min<size_t>(frame.kind / rows_per_type, types.size() - 1)];
}

FrameType type_of(uint8_t control)
{
    const auto row = std::ranges::find_if(
        types, [control](const TypeRow& type) { return (control & type.control_mask) == type.control; });
    return static_cast<FrameType>((row - types.begin()) * rows_per_type);
}

// Whether `body`, the bytes behind the control byte, has what a frame of this type cannot do without.
bool is_complete(FrameType type, ByteView body)
{
    ByteReader reader(body);
    if (type == FrameType::ui)
        reader.skip(1);
    if (type == FrameType::i && reader.u8() == pid_segment && (reader.u8() & first_segment_bit) != 0)
        reader.skip(1);
    return reader.ok();
}

uint8_t row_of(buffer& frame)
{
    const ByteView bytes = frame_bytes(frame);
    const std::optional<ax25_path> path = ax25_read_path(bytes);
    if (!path || bytes.size() == path->length())
        return malformed_row;
    frame.address_length = static_cast<uint8_t>(path->length());
    frame.control = bytes[frame.address_length];

    const FrameType type = type_of(frame.control);
    const ByteView body = bytes.subspan(frame.address_length + 1);
    if (body.size() > 1 + max_info_length || !is_complete(type, body))
        return malformed_row;
    const bool command = (path->dest.ssid_byte & ssid_command) != 0;
    const bool poll = (frame.control & code_final) != 0;
    return static_cast<uint8_t>(type) + (command ? row_command : 0) + (poll ? row_poll : 0);
}

} // namespace

uint8_t l2_classify(buffer& frame)
{
    return frame.kind = row_of(frame);
}

FrameType frame_type(const buffer& frame)
{
    return static_cast<FrameType>(frame.kind & ~(row_command | row_poll));
}

bool is_command(const buffer& frame)
{
    return (frame.kind & row_command) != 0;
}

bool has_poll_final(const buffer& frame)
{
    return (frame.kind & row_poll) != 0;
}

uint8_t frame_nr(const buffer& frame)
{
    return frame.control >> 5;
}

uint8_t frame_ns(const buffer& frame)
{
    return (frame.control >> 1) % sequence_modulus;
}

ax25_path frame_path(const buffer& frame)
{
    return ax25_read_path(frame.data).value_or(ax25_path{});
}

ByteView frame_bytes(const buffer& frame)
{
    const size_t length = std::clamp<size_t>(frame.length, check_bytes_size, buffer_data_size);
    return ByteView(frame.data).first(length - check_bytes_size);
}

std::string_view frame_name(const buffer& frame)
{
    return type_row(frame).name;
}

uint8_t frame_class(const buffer& frame)
{
    const TypeRow& type = type_row(frame);
    const Direction wrong = is_command(frame) ? Direction::response : Direction::command;
    return type.direction == wrong ? 0 : type.frame_class;
}

bool from_dama_master(const ax25_path& path)
{
    return (path.source.ssid_byte & ssid_reserved) == (ssid_reserved & ~ssid_not_dama);
}

bool has_digipeaters_ahead(const ax25_path& path)
{
    return path.digi_count > 0 && !path.digis().back().repeated();
}

bool l2_forus(const buffer& frame)
{
    const ax25_path path = frame_path(frame);
    return !has_digipeaters_ahead(path) && l2_hooks.is_my_call(path.dest);
}

bool l2_viaus(const buffer& frame)
{
    return l2_viaus(frame_path(frame));
}

bool l2_viaus(const ax25_path& path)
{
    return has_digipeaters_ahead(path) && l2_hooks.is_my_call(digi_next(path));
}

size_t write_frame_head(ByteSpan out, ax25_path path, ControlCode code)
{
    ax25_setcr(path, (code & code_command) != 0);
    const size_t length = ax25_write_path(out, path);
    out[length] = code | code_command;
    return length + 1;
}

} // namespace kelo
