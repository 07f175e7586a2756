#include "services/maildrop.h"

#include "os/directory.h"

#include <algorithm>

namespace kelo {
namespace {

// A user who has never had mail has no index.
std::optional<msg_index> current_index(std::string_view index_name)
{
    return file_status(index_name) ? index_read(index_name) : msg_index();
}

} // namespace

std::optional<Maildrop> Maildrop::open(std::string_view user)
{
    Maildrop maildrop;
    maildrop.index_name_ = user_index_name(user);
    const auto index = current_index(maildrop.index_name_);
    if (!index)
        return std::nullopt;
    for (const uint32_t message_number : *index)
        maildrop.entries_.push_back({message_number});
    return maildrop;
}

Maildrop::Summary Maildrop::summary() const
{
    Summary total{static_cast<unsigned>(std::ranges::count(entries_, false, &Entry::deleted))};
    for (int32_t number = 1; number <= size(); ++number)
        if (const auto stored = message(number))
            total.octets += stored->length;
    return total;
}

std::optional<StoredMessage> Maildrop::message(int32_t number) const
{
    if (!in_range(number) || entries_[number - 1].deleted)
        return std::nullopt;
    return message_open(entries_[number - 1].message_number);
}

std::string Maildrop::identifier(int32_t number) const
{
    return message_file_name(entries_[number - 1].message_number);
}

bool Maildrop::mark_deleted(int32_t number)
{
    if (!in_range(number))
        return false;
    entries_[number - 1].deleted = true;
    return true;
}

void Maildrop::clear_marks()
{
    for (Entry& entry : entries_)
        entry.deleted = false;
}

bool Maildrop::update() const
{
    auto index = current_index(index_name_);
    if (!index)
        return false;
    msg_index removed;
    for (const Entry& entry : entries_)
        if (entry.deleted && std::erase(*index, entry.message_number) != 0)
            removed.push_back(entry.message_number);
    if (!removed.empty() && !index_write(index_name_, *index))
        return false;
    std::ranges::for_each(removed, message_remove);
    return true;
}

} // namespace kelo
