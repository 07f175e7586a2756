#include "archive/state.h"

#include "archive/adding.h"
#include "archive/deleting.h"
#include "archive/packages.h"

namespace wrapzo {
namespace {

using platform::Access;
using platform::File;

// How each mode but the first takes the existing archive.
struct OpenRule {
    ArchiveMode mode;
    const char* context;
    Access access;
    bool allows_volumes;
    bool rewrites;
};

constexpr OpenRule open_rules[] = {
    {ArchiveMode::read, "open read", Access::read, true, false},
    {ArchiveMode::append, "Open Append", Access::read, false, true},
    {ArchiveMode::remove, "Open Delete", Access::read, false, true},
    {ArchiveMode::package, "Open SEA", Access::read, true, false},
    {ArchiveMode::volumes, "OpenMultiVol", Access::update, true, true},
};

HRESULT create_output(ArchiveState& state, const std::string& path, OutputFile::Unfinished unfinished)
{
    return state.output.emplace(path, unfinished) ? S_OK : state.reporter.fail(fault::cannot_create, path);
}

// The work file begins with the archive's extractor.
HRESULT create_work_file(ArchiveState& state)
{
    const ArchiveSource& source = state.source;
    HRESULT result =
        create_output(state, state.folder() + '~' + file_name_of(source.path), OutputFile::Unfinished::is_removed);
    if (SUCCEEDED(result) && source.end.base != 0)
        result = copy_phase(*state.output, source.file, 0, source.end.base, state.reporter);
    state.output->begin_archive();
    return result;
}

HRESULT open_existing(ArchiveState& state, const OpenRule& rule)
{
    ArchiveSource& source = state.source;
    const bool is_reading = rule.mode == ArchiveMode::read;
    if (is_reading && !platform::file_exists(source.path))
        return state.reporter.fail({BV_ERROR_MISSING, BV_E_ARCHIVE_MISSING}, rule.context, source.path);
    source.file = File(source.path, rule.access);
    if (!source.file)
        return state.reporter.fail(is_reading ? fault::cannot_create : fault::cannot_open, rule.context);
    if (!source.load())
        return state.reporter.fail(fault::not_an_archive, rule.context);
    if (source.has_volumes() && !rule.allows_volumes)
        return state.reporter.fail({BV_ERROR_MODE, BV_E_NOT_AN_ARCHIVE}, rule.context);
    return rule.rewrites ? create_work_file(state) : S_OK;
}

HRESULT open_files(ArchiveState& state, ArchiveMode mode)
{
    if (mode == ArchiveMode::create)
        return create_output(state, state.source.path, OutputFile::Unfinished::stays);
    for (const OpenRule& rule : open_rules) {
        if (rule.mode == mode)
            return open_existing(state, rule);
    }
    return state.reporter.fail({BV_ERROR_MODE, E_NOTIMPL}, "Open Main");
}

// Commits the work file, once `completion` has had its turn at it.
HRESULT replace_archive(ArchiveState& state, HRESULT completion)
{
    if (FAILED(completion))
        return completion;
    if (!state.is_output_complete)
        return S_FALSE;
    const std::optional<platform::FileTimes> times = state.source.file.times();
    state.source.file = {};
    if (!state.output->replace(state.source.path, times))
        return state.reporter.fail(fault::cannot_create, "Close", state.source.path);
    for (const std::string& volume : state.merged_volumes)
        platform::remove_file(volume);
    return S_OK;
}

} // namespace

HRESULT open_archive(ArchiveState& state, const std::string& path, unsigned long mode)
{
    state.source.path = platform::full_path(path);
    const HRESULT result = open_files(state, ArchiveMode{mode});
    if (SUCCEEDED(result)) {
        state.mode = ArchiveMode{mode};
    } else {
        state.output.reset();
        state.source = {};
    }
    return result;
}

HRESULT close_archive(ArchiveState& state)
{
    switch (state.mode) {
    case ArchiveMode::create:
        return state.output->AddCentralDirectory(state.added, state.source.end, state.reporter);
    case ArchiveMode::append:
        return replace_archive(state, complete_append(state));
    case ArchiveMode::remove:
        return replace_archive(state, SubmitDeleteList(state));
    case ArchiveMode::volumes:
        return replace_archive(state, S_OK);
    case ArchiveMode::package:
        return complete_package(state);
    case ArchiveMode::read:
    case ArchiveMode::closed:
        break;
    }
    return S_OK;
}

HRESULT CheckForWildcards(const ArchiveState& state, const std::string& text, EntryMatch& match)
{
    std::optional<EntryMatch> found = match_pattern(text, state.source.entries, &CentralDirectoryRecord::name);
    if (!found)
        return refuse_short_pattern(state);
    match = std::move(*found);
    return S_OK;
}

HRESULT refuse_short_pattern(const ArchiveState& state)
{
    return state.reporter.fail(fault::short_pattern, "CheckForWildcards");
}

HRESULT annotate(const std::string& path, const std::string& comment, const Reporter& reporter)
{
    constexpr const char* context = "Annotate";
    File file(path, Access::update);
    if (!file)
        return reporter.fail(fault::cannot_open, context);
    std::optional<EndOfCentralDirectoryRecord> end = LoadEndOfCentralDirectory(file);
    if (!end)
        return reporter.fail(fault::not_an_archive, context);
    end->comment = shortened(comment, longest_comment);
    const Bytes record = encode_end_record(*end);

    // The file grows first, so that a full disk strikes while the old record is still whole.
    const std::size_t covered = std::min<std::uint64_t>(record.size(), file.size() - end->position());
    if (!file.write(end->position() + covered, std::span(record).subspan(covered)) ||
        !file.write(end->position(), std::span(record).first(covered)))
        return reporter.fail(fault::cannot_write, "AddEndOfCentralDir");
    return S_OK;
}

} // namespace wrapzo
