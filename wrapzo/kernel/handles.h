// Owners for what the system hands out. None of them throws, so no exception can leave an export.
#pragma once

#include "wrapzo/api.h"

#include <cstdlib>
#include <memory>
#include <type_traits>

namespace wrapzo {

template <auto release>
struct ReleaseWith {
    template <typename Handle>
    void operator()(Handle handle) const
    {
        release(handle);
    }
};

template <typename Handle, auto release>
using Owned = std::unique_ptr<std::remove_pointer_t<Handle>, ReleaseWith<release>>;

using OwnedFile = Owned<HANDLE, CloseHandle>;
using OwnedSearch = Owned<HANDLE, FindClose>;
using OwnedKey = Owned<HKEY, RegCloseKey>;
using OwnedModule = Owned<HMODULE, FreeLibrary>;
using MemoryDc = Owned<HDC, DeleteDC>;

template <typename Handle>
using OwnedGdi = Owned<Handle, DeleteObject>;

template <typename Item>
using Block = std::unique_ptr<Item[], ReleaseWith<std::free>>;

// Zeroed memory for `count` items; null when there is none.
template <typename Item>
Block<Item> allocate(std::size_t count)
{
    return Block<Item>(static_cast<Item*>(std::calloc(count, sizeof(Item))));
}

// Files and searches report failure as INVALID_HANDLE_VALUE; their owners want null.
inline HANDLE or_null(HANDLE handle)
{
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

// CreateFileA without security attributes or template; null on failure.
inline OwnedFile open_file(const char* path, DWORD access, DWORD sharing, DWORD disposition,
                           DWORD flags = FILE_ATTRIBUTE_NORMAL)
{
    return OwnedFile(or_null(CreateFileA(path, access, sharing, nullptr, disposition, flags, nullptr)));
}

// Starts a search and fills `entry` with the first match; null when there is none.
inline OwnedSearch find_first(const char* pattern, WIN32_FIND_DATAA& entry)
{
    return OwnedSearch(or_null(FindFirstFileA(pattern, &entry)));
}

// An exported function of a module, or null.
template <typename Function>
Function* find_function(HMODULE module, const char* name)
{
    return module ? reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// Stores a result that the caller need not have asked for.
template <typename Value>
void store_optional(Value* out, std::type_identity_t<Value> value)
{
    if (out)
        *out = value;
}

// A lock that its holder may take again, for std::scoped_lock.
class Lock {
public:
    Lock() { InitializeCriticalSection(&section_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock() { DeleteCriticalSection(&section_); }

    void lock() { EnterCriticalSection(&section_); }
    void unlock() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

// The screen's device context.
class ScreenDc {
public:
    ScreenDc() = default;
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    ~ScreenDc() { ReleaseDC(nullptr, dc_); }

    operator HDC() const { return dc_; }

private:
    HDC dc_ = GetDC(nullptr);
};

// Keeps an object selected into a device context.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    ~Selection() { SelectObject(dc_, previous_); }

    explicit operator bool() const { return previous_ != nullptr; }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

} // namespace wrapzo
