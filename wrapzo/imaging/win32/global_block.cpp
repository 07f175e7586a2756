#include "imaging/global_block.h"

#include <windows.h>

namespace wrapzo::imaging {

void* allocate_block(std::size_t size, bool is_cleared)
{
    const HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | (is_cleared ? GMEM_ZEROINIT : 0), size);
    if (!handle)
        return nullptr;
    void* const block = GlobalLock(handle);
    if (!block)
        GlobalFree(handle);
    return block;
}

void free_block(void* block)
{
    const HGLOBAL handle = block ? GlobalHandle(block) : nullptr;
    if (!handle)
        return;
    GlobalUnlock(handle);
    GlobalFree(handle);
}

} // namespace wrapzo::imaging
