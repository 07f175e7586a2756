#include "archive/packages.h"

namespace wrapzo {
namespace {

using platform::Access;
using platform::File;

constexpr const char* stub_name = "Seastub.exe";

HRESULT write_package(const ArchiveState& state, const File& stub, OutputFile& out)
{
    const ArchiveSource& source = state.source;
    state.reporter.announce("Stub Executable", stub.size());
    if (const HRESULT result = copy_phase(out, stub, 0, stub.size(), state.reporter); FAILED(result))
        return result;
    out.begin_archive();
    state.reporter.announce("Archive Entries", source.end.directory_offset);
    if (const HRESULT result = copy_phase(out, source.file, 0, source.end.directory_offset, state.reporter);
        FAILED(result))
        return result;
    EndOfCentralDirectoryRecord end = source.end;
    // The volumes of an archive that was renamed after its split still bear the old name.
    end.volume_name = source.has_volumes() ? state.folder() + file_name_of(end.volume_name) : source.path;
    return out.AddCentralDirectory(source.entries, end, state.reporter);
}

HRESULT FileCopy(const std::string& source_path, const std::string& target_path, const Reporter& reporter)
{
    constexpr const char* context = "FileCopy";
    const File source(source_path, Access::read);
    if (!source)
        return reporter.fail(fault::cannot_open, context);
    OutputFile target(target_path, OutputFile::Unfinished::is_removed);
    if (!target)
        return reporter.fail(fault::cannot_create, context);
    if (source.size() == 0)
        return reporter.fail({BV_ERROR_BLOCK, BV_E_FILE_CORRUPT}, context);
    const HRESULT result = target.BlockCopy(source, 0, source.size(), reporter);
    if (SUCCEEDED(result))
        target.close(source.times(), platform::attributes(source_path));
    return result;
}

HRESULT copy_volume(const ArchiveState& state, std::uint32_t number)
{
    constexpr const char* context = "CopySEAMultiFiles";
    const std::optional<std::string> source = state.source.path_of_volume(number);
    const std::optional<std::string> target = volume_path(state.output->path(), state.source.end.volume_name, number);
    if (!source || !target)
        return state.reporter.fail(fault::bad_name, context);
    if (platform::file_exists(*target))
        return S_OK;
    if (!platform::file_exists(*source))
        return state.reporter.fail({BV_ERROR_VOLUME, BV_E_ARCHIVE_MISSING}, context, *source);
    state.reporter.notify(BV_NOTIFY_PHASE, file_name_of(*source));
    return FileCopy(*source, *target, state.reporter);
}

// Creates one of the two files of a package and lets `fill` write it, unless the owner wants to keep an existing one.
template <typename Fill>
HRESULT write_part(ArchiveState& state, const std::string& path, unsigned long flags, Fill fill)
{
    if (!(flags & BV_EXTRACT_OVERWRITE) && platform::file_exists(path)) {
        const HRESULT answer = state.reporter.ask(BV_NOTIFY_ASK_REPLACE, path);
        if (FAILED(answer) || answer == Reporter::skip)
            return FAILED(answer) ? answer : S_OK;
    }
    OutputFile out(path, OutputFile::Unfinished::stays);
    return out ? fill(out) : state.reporter.fail(fault::cannot_create, "SplitSEA", path);
}

HRESULT write_plain_archive(const ArchiveState& state, OutputFile& out)
{
    const ArchiveSource& source = state.source;
    EndOfCentralDirectoryRecord end = source.end;
    if (!source.has_volumes())
        end.volume_name.clear();
    const HRESULT result = out.BlockCopy(source.file, end.base, end.directory_offset, state.reporter);
    return FAILED(result) ? result : out.AddCentralDirectory(source.entries, end, state.reporter);
}

} // namespace

HRESULT measure_package(const ArchiveState& state, const std::string& stub_path, std::uint64_t& size)
{
    size = 0;
    if (!state.is_open())
        return E_FAIL;
    const File stub(stub_path, Access::read);
    if (!stub)
        return state.reporter.fail(fault::cannot_open, "GetSizeCreateSEA");
    size = stub.size() + state.size();
    return S_OK;
}

HRESULT check_space_for_package(const ArchiveState& state, const std::string& package_path,
                                const std::string& stub_path)
{
    if (state.mode != ArchiveMode::package)
        return E_FAIL;
    const std::string folder = folder_of(platform::full_path(package_path));
    if (!platform::folder_exists(folder))
        return state.reporter.fail({BV_ERROR_MISSING, BV_E_FILE_NAME}, "IsSpaceForSEA", folder);
    std::uint64_t size = 0;
    const HRESULT result = measure_package(state, stub_path, size);
    return FAILED(result) ? result : check_space_for_file(folder, size);
}

HRESULT create_package(ArchiveState& state, const std::string& package_path, const std::string& stub_path)
{
    constexpr const char* context = "CreateSEA";
    if (state.mode != ArchiveMode::package || state.source.end.base != 0 || state.output)
        return E_FAIL;
    if (check_space_for_package(state, package_path, stub_path) != S_OK)
        return state.reporter.fail(fault::no_space, context);
    const File stub(stub_path, Access::read);
    if (!stub)
        return state.reporter.fail(fault::cannot_open, context);
    OutputFile& out = state.output.emplace(platform::full_path(package_path), OutputFile::Unfinished::is_removed);
    const HRESULT result = out ? write_package(state, stub, out) : state.reporter.fail(fault::cannot_create, context);
    state.is_output_complete = SUCCEEDED(result);
    if (FAILED(result))
        state.output.reset();
    return result;
}

HRESULT complete_package(ArchiveState& state)
{
    const ArchiveSource& source = state.source;
    if (!state.is_output_complete)
        return S_OK;
    state.output->close(source.file.times(), platform::attributes(source.path));
    if (!source.has_volumes())
        return S_OK;
    state.reporter.announce("Entries", total_of(source.all()));
    state.reporter.notify(BV_NOTIFY_PHASE);
    HRESULT result = S_OK;
    for (std::uint32_t number = 2; SUCCEEDED(result) && number <= source.end.volume_count; ++number)
        result = copy_volume(state, number);
    state.reporter.notify(BV_NOTIFY_FINISHED);
    return result;
}

HRESULT split_package(ArchiveState& state, const std::string& destination, unsigned long flags)
{
    constexpr const char* context = "SplitSEA";
    const ArchiveSource& source = state.source;
    if (source.end.base == 0)
        return state.reporter.fail({BV_ERROR_OPEN, BV_E_FILE_OPEN}, context, source.path);
    const std::string folder = platform::full_path(destination);
    if (folder.empty() || check_space(folder, source.file.size()) != S_OK)
        return state.reporter.fail(fault::no_space, context, root_of(folder));
    const std::optional<std::string> stub_path = path_inside(folder, stub_name);
    const std::optional<std::string> archive_path = path_inside(folder, file_name_of(source.end.volume_name));
    if (!stub_path || !archive_path)
        return state.reporter.fail(fault::bad_name, context, source.end.volume_name);
    const HRESULT result = write_part(state, *stub_path, flags, [&](OutputFile& out) {
        return out.BlockCopy(source.file, 0, source.end.base, state.reporter);
    });
    if (FAILED(result))
        return result;
    return write_part(state, *archive_path, flags, [&](OutputFile& out) { return write_plain_archive(state, out); });
}

} // namespace wrapzo
