#include "wrapzo/metrics.h"

#include "kernel/portable/arithmetic.h"
#include "kernel/registry.h"

#include <cstring>
#include <new>

struct BVMETRIC {
    wrapzo::KeyPath path; // the same below both roots
    wrapzo::OwnedKey machine;
    wrapzo::OwnedKey user;

    // For opening other sub-keys of a product; a service has no version here.
    wrapzo::KeyPath name;
    std::optional<DWORD> product_version;
};

namespace wrapzo {
namespace {

// Whose settings they are decides where they lie.
struct Owner {
    const char* parent;
    HKEY user_root;
};

const Owner product_owner = {products_key, HKEY_CURRENT_USER};
const Owner service_owner = {"SYSTEM\\CurrentControlSet\\Services", HKEY_LOCAL_MACHINE};

// -1 asks for a default handle, and there is none.
bool is_open(HBVMETRIC metric)
{
    return metric && metric != INVALID_HANDLE_VALUE;
}

void write_path(KeyPath& path, const Owner& owner, const char* name, DWORD version, const char* sub_key)
{
    append_version_key(path, owner.parent, name, version).append("\\Metrics");
    if (sub_key)
        path.append('\\').append(sub_key);
}

HRESULT open_keys(HBVMETRIC& metric, const Owner& owner, const char* name, DWORD version, const char* sub_key)
{
    metric = new (std::nothrow) BVMETRIC;
    if (!metric)
        return E_OUTOFMEMORY;
    write_path(metric->path, owner, name, version, sub_key);
    metric->name.append(or_empty(name));
    if (&owner == &product_owner)
        metric->product_version = version;
    metric->machine = create_key(HKEY_LOCAL_MACHINE, metric->path);
    metric->user = create_key(owner.user_root, metric->path);
    return S_OK;
}

HRESULT delete_keys(const KeyPath& path, HKEY user_root)
{
    const HRESULT user = delete_key(user_root, path);
    const HRESULT machine = delete_key(HKEY_LOCAL_MACHINE, path);
    return FAILED(user) ? user : machine;
}

HRESULT delete_keys(const Owner& owner, const char* name, DWORD version, const char* sub_key)
{
    KeyPath path;
    write_path(path, owner, name, version, sub_key);
    return delete_keys(path, owner.user_root);
}

const char* name_prefix(DWORD type)
{
    switch (type) {
    case REG_DWORD:
        return "";
    case REG_SZ:
        return "S";
    case REG_BINARY:
        return "B";
    default:
        return "Z";
    }
}

// One numbered setting of one type.
class Setting {
public:
    Setting(HBVMETRIC metric, int id, DWORD type) : type_(type)
    {
        if (is_open(metric))
            key_ = (id < 0 ? metric->machine : metric->user).get();
        name_.print("%s%lld", name_prefix(type), std::llabs(id));
    }

    bool has_key() const { return key_ != nullptr; }
    LONG number(LONG fallback) const { return read_number(key_, name_.c_str()).value_or(fallback); }
    std::optional<StoredValue> read(void* buffer, DWORD bytes) const
    {
        return read_value(key_, name_.c_str(), type_, buffer, bytes);
    }
    HRESULT write(const void* data, DWORD bytes) const
    {
        return write_value(key_, name_.c_str(), type_, data, bytes) ? S_OK : E_FAIL;
    }
    HRESULT remove() const { return RegDeleteValueA(key_, name_.c_str()) == ERROR_SUCCESS ? S_OK : E_FAIL; }

    int text(char* buffer, int chars, const char* fallback, bool keep_empty) const
    {
        if (!buffer || chars < 1)
            return 0;
        const std::optional<int> length = read_text(key_, name_.c_str(), type_, {buffer, buffer + chars});
        if (length && (*length > 0 || keep_empty))
            return *length;
        return copy_text(buffer, chars, or_empty(fallback));
    }

private:
    HKEY key_ = nullptr;
    DWORD type_;
    FixedText<16> name_;
};

} // namespace
} // namespace wrapzo

using namespace wrapzo;

HRESULT WINAPI BvMetric_Open(HBVMETRIC* out, LPCSTR product, DWORD version, LPCSTR sub_key)
{
    return open_keys(*out, product_owner, product, version, sub_key);
}

HRESULT WINAPI BvMetric_OpenService(HBVMETRIC* out, LPCSTR service, DWORD version, LPCSTR sub_key)
{
    return open_keys(*out, service_owner, service, version, sub_key);
}

HRESULT WINAPI BvMetric_OpenSubKey(HBVMETRIC* out, HBVMETRIC metric, LPCSTR sub_key)
{
    *out = nullptr;
    if (!is_open(metric) || !metric->product_version)
        return E_FAIL;
    return BvMetric_Open(out, metric->name.c_str(), *metric->product_version, sub_key);
}

HRESULT WINAPI BvMetric_Close(HBVMETRIC metric)
{
    if (is_open(metric))
        delete metric;
    return S_OK;
}

HRESULT WINAPI BvMetric_CloseAndDeleteKey(HBVMETRIC metric)
{
    if (!is_open(metric))
        return E_FAIL;
    const std::unique_ptr<BVMETRIC> closed(metric);
    closed->user.reset();
    closed->machine.reset();
    return delete_keys(closed->path, HKEY_CURRENT_USER);
}

HRESULT WINAPI BvMetric_DeleteAll(LPCSTR product, DWORD version)
{
    return delete_keys(product_owner, product, version, nullptr);
}

HRESULT WINAPI BvMetric_DeleteAllService(LPCSTR service, DWORD version)
{
    return delete_keys(service_owner, service, version, nullptr);
}

HRESULT WINAPI BvMetric_DeleteKey(LPCSTR product, DWORD version, LPCSTR sub_key)
{
    return delete_keys(product_owner, product, version, sub_key);
}

HRESULT WINAPI BvMetric_DeleteKeyService(LPCSTR service, DWORD version, LPCSTR sub_key)
{
    return delete_keys(service_owner, service, version, sub_key);
}

LONG WINAPI BvGetMetric(HBVMETRIC metric, int id)
{
    return Setting(metric, id, REG_DWORD).number(0);
}

LONG WINAPI BvGetMetricEx(HBVMETRIC metric, int id, LONG minimum, LONG maximum, LONG fallback)
{
    const Setting setting(metric, id, REG_DWORD);
    const LONG value = setting.number(fallback);
    return setting.has_key() && minimum != maximum ? limited(value, minimum, maximum) : value;
}

BOOL WINAPI BvGetMetricBool(HBVMETRIC metric, int id, BOOL fallback)
{
    const Setting setting(metric, id, REG_DWORD);
    return setting.has_key() ? setting.number(fallback) != 0 : fallback;
}

DWORD WINAPI BvGetMetricBinary(HBVMETRIC metric, int id, void* buffer, DWORD bytes)
{
    DWORD size = 0;
    return BvGetMetricBinaryEx(metric, id, buffer, bytes, &size) == S_OK ? size : 0;
}

HRESULT WINAPI BvGetMetricBinaryEx(HBVMETRIC metric, int id, void* buffer, DWORD bytes, DWORD* size)
{
    if (!size)
        return E_INVALIDARG;
    const Setting setting(metric, id, REG_BINARY);
    const std::optional<StoredValue> value = setting.read(buffer, bytes);
    *size = value ? value->size : 0;
    if (!value)
        return setting.has_key() ? S_FALSE : BV_E_NOT_FOUND;
    return value->fits ? S_OK : BV_E_BUFFER_TOO_SMALL;
}

int WINAPI BvGetMetricStringEx(HBVMETRIC metric, int id, LPSTR buffer, int chars, LPCSTR fallback, BOOL keep_empty)
{
    return Setting(metric, id, REG_SZ).text(buffer, chars, fallback, keep_empty);
}

int WINAPI BvGetMetricMultiStringEx(HBVMETRIC metric, int id, LPSTR buffer, int bytes, LPCSTR fallback, BOOL keep_empty)
{
    return Setting(metric, id, REG_MULTI_SZ).text(buffer, bytes, fallback, keep_empty);
}

HRESULT WINAPI BvSetMetric(HBVMETRIC metric, int id, LONG value)
{
    return Setting(metric, id, REG_DWORD).write(&value, sizeof value);
}

HRESULT WINAPI BvSetMetricBinary(HBVMETRIC metric, int id, const void* data, DWORD bytes)
{
    return Setting(metric, id, REG_BINARY).write(data, bytes);
}

HRESULT WINAPI BvSetMetricString(HBVMETRIC metric, int id, LPCSTR text)
{
    return Setting(metric, id, REG_SZ).write(or_empty(text), std::strlen(or_empty(text)) + 1);
}

HRESULT WINAPI BvSetMetricMultiString(HBVMETRIC metric, int id, LPCSTR data, DWORD bytes)
{
    return Setting(metric, id, REG_MULTI_SZ).write(data, bytes);
}

HRESULT WINAPI BvDoesMetricExist(HBVMETRIC metric, int id, DWORD type)
{
    return Setting(metric, id, type).read(nullptr, 0) ? S_OK : S_FALSE;
}

HRESULT WINAPI BvDeleteMetric(HBVMETRIC metric, int id, DWORD type)
{
    const Setting setting(metric, id, type);
    return setting.has_key() ? setting.remove() : S_FALSE;
}
