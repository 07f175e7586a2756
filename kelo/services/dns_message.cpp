#include "services/dns_message.h"

#include "os/random.h"

namespace kelo {
namespace {

constexpr size_t max_label_length = 63;
constexpr size_t max_name_size = 255;
constexpr size_t type_and_class_size = 4;
constexpr size_t flags_offset = 2;
constexpr size_t additional_count_offset = 10;
constexpr unsigned extended_code_shift = 24; // the high bits of the response code, in the options' time to live
constexpr uint8_t pointer_mark = 0xC0;

struct Name {
    std::string text;
    size_t end = 0; // behind the name's last byte, or behind its first pointer
};

ByteReader reader_at(ByteView message, size_t offset)
{
    ByteReader reader(message);
    reader.skip(offset);
    return reader;
}

size_t offset_of(const ByteReader& reader, ByteView message)
{
    return message.size() - reader.remaining();
}

// A pointer must lead to before the labels that it ends, so there can be no loop.
std::optional<Name> read_name(ByteView message, size_t offset)
{
    std::string text;
    std::optional<size_t> end;
    ByteReader reader = reader_at(message, offset);
    for (uint8_t length = reader.u8(); length != 0; length = reader.u8()) {
        if (length >= pointer_mark) {
            const size_t target = (length - pointer_mark) << 8 | reader.u8();
            if (!reader.ok() || target < dns_header_size || target >= offset)
                return std::nullopt;
            end = end.value_or(offset_of(reader, message));
            offset = target;
            reader = reader_at(message, offset);
            continue;
        }
        text.append(text_of(reader.bytes(length))) += '.';
        if (length > max_label_length || text.size() >= max_name_size)
            return std::nullopt;
    }
    if (!reader.ok())
        return std::nullopt;
    if (!text.empty())
        text.pop_back();
    return Name{text, end.value_or(offset_of(reader, message))};
}

} // namespace

bool dns_encode_name(ByteWriter& message, std::string_view name)
{
    if (name.ends_with('.'))
        name.remove_suffix(1);
    const size_t start = message.size();
    for (size_t at = 0; at <= name.size();) {
        const std::string_view label = name.substr(at, name.find('.', at) - at);
        if (label.empty() || label.size() > max_label_length)
            return false;
        message.u8(label.size());
        message.text(label);
        at += label.size() + 1;
    }
    message.u8(0);
    return message.ok() && message.size() - start <= max_name_size;
}

bool dns_write_address_head(ByteWriter& message, uint16_t identifier, uint16_t flags, uint16_t answer_count,
                            std::string_view name)
{
    for (const uint16_t field : std::initializer_list<uint16_t>{identifier, flags, 1, answer_count, 0, 0})
        message.u16_be(field);
    if (!dns_encode_name(message, name))
        return false;
    message.u16_be(dns_type_a);
    message.u16_be(dns_class_internet);
    return message.ok();
}

std::optional<size_t> dns_skip_name(ByteView message, size_t offset)
{
    const auto name = read_name(message, offset);
    return name ? std::optional(name->end) : std::nullopt;
}

std::optional<std::string> dns_name_text(ByteView message, size_t offset)
{
    const auto name = read_name(message, offset);
    return name ? std::optional(name->text) : std::nullopt;
}

std::optional<dns_rr> dns_parse_record(ByteView message, size_t offset)
{
    const auto name_end = dns_skip_name(message, offset);
    if (!name_end)
        return std::nullopt;
    ByteReader reader = reader_at(message, *name_end);
    dns_rr record;
    record.name = offset;
    record.type = reader.u16_be();
    record.record_class = reader.u16_be();
    record.ttl = reader.u32_be();
    record.data_length = reader.u16_be();
    record.data = offset_of(reader, message);
    if (record.data_length == record.address.bytes.size())
        reader.copy_to(record.address.bytes);
    else
        reader.skip(record.data_length);
    return reader.ok() ? std::optional(record) : std::nullopt;
}

std::optional<DnsHead> dns_parse_head(ByteView message)
{
    ByteReader reader(message);
    DnsHead head;
    for (uint16_t* field : {&head.identifier, &head.flags, &head.question_count, &head.answer_count,
                            &head.authority_count, &head.additional_count})
        *field = reader.u16_be();
    if (!reader.ok() || head.question_count == 0)
        return std::nullopt;

    size_t end = dns_header_size;
    for (unsigned question = 0; question < head.question_count; ++question) {
        const auto name_end = dns_skip_name(message, end);
        if (!name_end || *name_end + type_and_class_size > message.size())
            return std::nullopt;
        end = *name_end + type_and_class_size;
    }
    head.questions = message.subspan(dns_header_size, end - dns_header_size);
    return head;
}

std::optional<std::vector<dns_rr>> dns_parse_records(ByteView message, const DnsHead& head)
{
    const size_t count = size_t{head.answer_count} + head.authority_count + head.additional_count;
    std::vector<dns_rr> records;
    for (size_t offset = dns_header_size + head.questions.size(); records.size() < count;) {
        const auto record = dns_parse_record(message, offset);
        if (!record)
            return std::nullopt;
        records.push_back(*record);
        offset = record->end();
    }
    return records;
}

std::optional<DnsHead> dns_response_to(const DnsHead& query, ByteView message)
{
    const auto head = dns_parse_head(message);
    const bool matches = head && (head->flags & dns_response) && (head->flags & dns_opcode) == dns_opcode_query &&
                         head->identifier == query.identifier && std::ranges::equal(head->questions, query.questions);
    return matches ? head : std::nullopt;
}

uint16_t dns_random_identifier()
{
    return static_cast<uint16_t>(os_random());
}

ByteSpan dns_cut_options(ByteSpan message)
{
    const auto head = dns_parse_head(message);
    const auto records = head ? dns_parse_records(message, *head) : std::nullopt;
    if (!records || records->empty() || head->additional_count == 0)
        return message;
    const dns_rr& last = records->back();
    if (last.type != dns_type_options || last.ttl >> extended_code_shift != 0)
        return message;
    ByteWriter(message.subspan(additional_count_offset)).u16_be(head->additional_count - 1);
    return message.first(last.name);
}

void dns_set_identifier(ByteSpan message, uint16_t identifier)
{
    ByteWriter(message).u16_be(identifier);
}

void dns_set_flags(ByteSpan message, uint16_t flags)
{
    ByteWriter(message.subspan(flags_offset)).u16_be(flags);
}

} // namespace kelo
