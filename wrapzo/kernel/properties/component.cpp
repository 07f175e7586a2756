// The exports that only pass a request on to the component.
#include "kernel/properties/component.h"

#include "kernel/handles.h"

#include <optional>

namespace wrapzo {
namespace {

constexpr int identified_file = 1;

std::optional<DWORD> identify(IBvFileIOManager* manager, const char* path)
{
    const OwnedFile file = open_file(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
    if (!file)
        return std::nullopt;
    const WideName name(path);
    DWORD id = 0;
    const HRESULT result = call(manager, file_manager::identify_open_file, file.get(), name.text, &id);

    // A plug-in that is not initialised is just what the wizard is for.
    if (SUCCEEDED(result) || result == BV_E_PLUGIN_NOT_INITIALIZED)
        return id;
    if (result == BV_E_UNSUPPORTED_FILE_TYPE || FAILED(call(manager, file_manager::identify_by_name, name.text, &id)))
        return std::nullopt;
    return id;
}

Reference wizard_for(IBvFileIOManager* manager, DWORD file_id, int id_kind)
{
    Reference object;
    call(manager, id_kind != 0 ? file_manager::object_for_id : file_manager::object_for_id_of_kind_0, object.out(),
         file_id);
    return obtain(object, unknown::query_interface, &install_wizard::id);
}

bool allows(void* wizard, _FioWizardContext_ context)
{
    switch (context) {
    case 1:
        return call(wizard, install_wizard::allows_context_1) != 0;
    case 2:
        return call(wizard, install_wizard::allows_context_2) != 0;
    case 3:
        return call(wizard, install_wizard::allows_context_3) != 0;
    case 4:
        return allows(wizard, 2) && allows(wizard, 3);
    default:
        return true;
    }
}

} // namespace
} // namespace wrapzo

using namespace wrapzo;

HRESULT WINAPI BvShowFioInstallWizard(HWND owner, IBvFileIOManager* manager, LPCSTR path, _FioWizardContext_ context,
                                      BOOL flag)
{
    const std::optional<DWORD> id = manager ? identify(manager, path) : std::nullopt;
    return id ? BvShowFioInstallWizardById(owner, manager, *id, identified_file, context, flag) : S_FALSE;
}

HRESULT WINAPI BvShowFioInstallWizardById(HWND owner, IBvFileIOManager* manager, DWORD file_id, int id_kind,
                                          _FioWizardContext_ context, BOOL flag)
{
    const Reference wizard = wizard_for(manager, file_id, id_kind);
    return wizard && allows(wizard, context) ? call(wizard, install_wizard::run, owner, flag) : S_FALSE;
}

HRESULT WINAPI BvFioFindLockedReader(LPCSTR path, IBvFileIOManager* manager, IBvReadFileClass** reader)
{
    *reader = nullptr;
    Reference finder;
    if (const HRESULT result = call(manager, unknown::query_interface, &reader_finder::id, finder.out());
        FAILED(result))
        return result;
    return call(finder, reader_finder::find, WideName(path).text, reader);
}
