#include "archive/adding.h"

#include "archive/entry_data.h"

#include <unordered_set>

namespace wrapzo {
namespace {

using platform::Access;
using platform::File;

struct FoundItem {
    enum class Kind { file, folder, unreadable_folder };

    std::string path;
    Kind kind;
    std::uint64_t size = 0;
};

// What a path stands for, each folder in front of its content.
struct Survey {
    // Why a path that is neither a file nor a folder stands for nothing.
    enum class Refusal { none, short_pattern, no_wildcard };

    std::vector<FoundItem> items;
    Refusal refusal = Refusal::none;

    bool is_valid() const { return refusal == Refusal::none; }

    AddTotals totals() const
    {
        AddTotals sum{.entries = static_cast<long>(items.size())};
        for (const FoundItem& item : items)
            sum.bytes += item.size;
        return sum;
    }
};

void survey_tree(Survey& survey, const std::string& folder);

void survey_item(Survey& survey, const std::string& folder, const platform::FolderItem& item)
{
    if (item.is_folder)
        survey_tree(survey, folder + item.name);
    else
        survey.items.push_back({folder + item.name, FoundItem::Kind::file, item.size});
}

void survey_tree(Survey& survey, const std::string& folder)
{
    const std::string prefix = as_folder(folder);
    const auto content = platform::list_folder(prefix);
    survey.items.push_back({folder, content ? FoundItem::Kind::folder : FoundItem::Kind::unreadable_folder});
    if (!content)
        return;
    for (const platform::FolderItem& item : *content)
        survey_item(survey, prefix, item);
}

Survey survey_pattern(const AddRequest& request)
{
    const std::string folder = folder_of(request.path);
    const std::vector<platform::FolderItem> content =
        platform::list_folder(folder).value_or(std::vector<platform::FolderItem>());
    const auto match = match_pattern(file_name_of(request.path), content, &platform::FolderItem::name);
    if (!match || match->is_exact)
        return {.refusal = match ? Survey::Refusal::no_wildcard : Survey::Refusal::short_pattern};
    Survey survey;
    for (const platform::FolderItem* item : match->items) {
        if (!item->is_folder || (request.flags & BV_ADD_SUBFOLDERS))
            survey_item(survey, folder, *item);
    }
    return survey;
}

Survey survey_of(const AddRequest& request)
{
    Survey survey;
    if (platform::file_exists(request.path)) {
        const File file(request.path, Access::read_while_written);
        survey.items.push_back({request.path, FoundItem::Kind::file, file ? file.size() : 0});
    } else if (!request.store_as.empty()) {
        return survey;
    } else if (platform::folder_exists(request.path)) {
        survey_tree(survey, request.path);
    } else {
        return survey_pattern(request);
    }
    return survey;
}

// Says why a survey is not valid.
HRESULT refuse_survey(const ArchiveState& state, const Survey& survey, const char* context)
{
    if (survey.refusal == Survey::Refusal::short_pattern)
        return refuse_short_pattern(state);
    return state.reporter.fail(fault::no_match, context);
}

bool takes_entries(const ArchiveState& state)
{
    return state.mode == ArchiveMode::create || state.mode == ArchiveMode::append;
}

HRESULT check_space_for_survey(const ArchiveState& state, const Survey& survey)
{
    const std::uint64_t old_entries = state.mode == ArchiveMode::append ? state.size() : 0;
    return check_space_for_file(state.folder(), survey.totals().bytes + old_entries);
}

HRESULT AddDirectory(ArchiveState& state, CentralDirectoryRecord& entry)
{
    entry.attributes |= platform::folder_attribute;
    entry.time = platform::now();
    if (!state.output->append(encode_local_header(entry)))
        return state.reporter.fail(fault::cannot_write, "AddDirectory");
    return S_OK;
}

HRESULT AddFile(ArchiveState& state, CentralDirectoryRecord& entry, const std::string& path, unsigned long flags)
{
    constexpr const char* context = "AddFile";
    const File file(path, Access::read_while_written);
    if (!file)
        return state.reporter.fail(fault::cannot_open, context);
    const std::optional<platform::FileTimes> times = file.times();
    if (!times)
        return state.reporter.fail({BV_ERROR_FILE_TIME, BV_E_FILE_CORRUPT}, context);
    entry.time = times->written;
    entry.size = file.size();
    if (flags & BV_ADD_WRITABLE)
        entry.attributes &= ~platform::read_only_attribute;

    OutputFile& out = *state.output;
    if (!out.append(encode_local_header(entry)))
        return state.reporter.fail(fault::cannot_write, context);
    if (const HRESULT result = pack_data(entry, file, out, state.reporter); FAILED(result))
        return result;
    if (!out.overwrite(entry.offset, encode_local_header(entry)))
        return state.reporter.fail(fault::cannot_write, context);
    return S_OK;
}

HRESULT add_item(ArchiveState& state, const AddRequest& request, const FoundItem& item)
{
    const bool is_file = item.kind == FoundItem::Kind::file;
    const char* const context = is_file ? "AddFile" : "AddDirectory";
    if (item.kind == FoundItem::Kind::unreadable_folder)
        return state.reporter.fail(fault::cannot_open, context, item.path);
    std::string name = item.path.substr(folder_of(request.path).size());
    if (name.empty())
        return state.reporter.fail({BV_ERROR_ARGUMENT, S_FALSE}, context);
    if (!is_file)
        name = as_folder(name);
    else if (!request.store_as.empty())
        name = as_folder(request.store_as) + name;
    if (name.size() > longest_path)
        return state.reporter.fail(fault::bad_name, context);

    if (!(request.flags & BV_ADD_REPLACE) && state.source.find(name)) {
        const HRESULT answer = state.reporter.ask(BV_NOTIFY_ASK_REPLACE, name);
        if (FAILED(answer) || answer == Reporter::skip)
            return FAILED(answer) ? answer : S_OK;
    }
    CentralDirectoryRecord entry{{.compression = request.compression,
                                  .level = request.level,
                                  .attributes = platform::attributes(item.path).value_or(0)},
                                 state.output->offset()};
    entry.set_name(name);
    const HRESULT result = is_file ? AddFile(state, entry, item.path, request.flags) : AddDirectory(state, entry);
    if (SUCCEEDED(result))
        state.added.push_back(std::move(entry));
    return result;
}

HRESULT add_items(ArchiveState& state, const AddRequest& request, const Survey& survey)
{
    if (!survey.is_valid())
        return refuse_survey(state, survey, "AddWildcard");
    HRESULT result = S_OK;
    for (const FoundItem& item : survey.items) {
        if (FAILED(result = add_item(state, request, item)))
            break;
    }
    return result;
}

HRESULT carry_over(ArchiveState& state, const CentralDirectoryRecord& old)
{
    CentralDirectoryRecord& entry = state.added.emplace_back(old);
    entry.offset = state.output->offset();
    entry.second_text.clear();
    entry.third_text.clear();
    if (!state.output->append(encode_local_header(entry)))
        return state.reporter.fail(fault::cannot_write, "AddCentralDirectory");
    return state.output->BlockCopy(state.source.file, state.source.end.base + old.data_offset(), old.stored_size,
                                   state.reporter);
}

HRESULT carry_over_old_entries(ArchiveState& state)
{
    std::unordered_set<NameKey> new_names;
    for (const CentralDirectoryRecord& entry : state.added)
        new_names.insert(key_of(entry.name));
    EntrySelection kept = state.source.all();
    std::erase_if(kept, [&](const CentralDirectoryRecord* entry) { return new_names.contains(key_of(entry->name)); });

    state.reporter.announce("Entries", total_of(kept, &LocalEntryHeader::stored_size));
    state.reporter.notify(BV_NOTIFY_PHASE);
    const HRESULT result =
        for_each_entry(kept, [&](const CentralDirectoryRecord& entry) { return carry_over(state, entry); });
    state.reporter.notify(BV_NOTIFY_FINISHED);
    return result;
}

} // namespace

HRESULT add_entries(ArchiveState& state, const AddRequest& request)
{
    constexpr const char* context = "AddEntryToArchive";
    if (!takes_entries(state))
        return state.reporter.fail(fault::wrong_mode, context);
    if (!is_known_compression(request.compression))
        return E_NOTIMPL;
    const Survey survey = survey_of(request);
    if (check_space_for_survey(state, survey) != S_OK)
        return state.reporter.fail(fault::no_space, context);
    state.reporter.announce(request.path, survey.totals().bytes, !(request.flags & BV_ADD_NO_TOTAL));
    const HRESULT result = add_items(state, request, survey);
    state.reporter.notify(BV_NOTIFY_FINISHED);
    return result;
}

HRESULT check_space_for_add(const ArchiveState& state, const AddRequest& request)
{
    return takes_entries(state) ? check_space_for_survey(state, survey_of(request)) : E_FAIL;
}

HRESULT measure_add(const ArchiveState& state, const AddRequest& request, AddTotals& totals)
{
    const Survey survey = survey_of(request);
    totals = survey.totals();
    return survey.is_valid() ? S_OK : state.reporter.fail(fault::no_match, "GetSizeAddEntry");
}

HRESULT complete_append(ArchiveState& state)
{
    if (state.added.empty())
        return S_OK;
    HRESULT result = state.source.entries.empty() ? S_OK : carry_over_old_entries(state);
    if (SUCCEEDED(result))
        result = state.output->AddCentralDirectory(state.added, state.source.end, state.reporter);
    state.is_output_complete = SUCCEEDED(result);
    return result;
}

} // namespace wrapzo
