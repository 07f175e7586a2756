#include "kernel/cursors.h"

#include "kernel/handles.h"
#include "kernel/startup.h"
#include "wrapzo/drawing.h"

#include <array>
#include <mutex>

namespace wrapzo {
namespace {

struct IdRange {
    int first;
    int last;

    constexpr bool contains(int id) const { return id >= first && id <= last; }
};

constexpr IdRange kernel_cursors = {1, 55};
constexpr IdRange program_cursors = {100, 149};
constexpr IdRange pointer_cursors = {0x7F00, 0x7F0E};
constexpr IdRange sizing_cursors = {32642, 32651};

Lock lock; // guards the cache
std::array<Owned<HCURSOR, DestroyCursor>, program_cursors.last + 1> cache;

HCURSOR arrow()
{
    return LoadCursorA(nullptr, IDC_ARROW);
}

HCURSOR find_cursor(int id)
{
    // The system keeps its own cursors loaded.
    if (pointer_cursors.contains(id) || sizing_cursors.contains(id))
        return LoadCursorA(nullptr, MAKEINTRESOURCEA(id));
    if (!kernel_cursors.contains(id) && !program_cursors.contains(id))
        return nullptr;
    const std::scoped_lock guard(lock);
    const HINSTANCE module = kernel_cursors.contains(id) ? kernel_state().instance : kernel_state().program;
    if (!cache[id])
        cache[id].reset(LoadCursorA(module, MAKEINTRESOURCEA(id)));
    return cache[id].get();
}

} // namespace

void destroy_cursors()
{
    const std::scoped_lock guard(lock);
    SetCursor(arrow());
    cache = {};
}

} // namespace wrapzo

using namespace wrapzo;

HCURSOR WINAPI BvGetUICursor(int index)
{
    const HCURSOR cursor = find_cursor(index);
    return cursor ? cursor : arrow();
}
