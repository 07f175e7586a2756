#include "port/device.h"

#include "port/drivers/cu.h"
#include "port/drivers/echo.h"
#include "port/drivers/kernel_ax25.h"
#include "port/drivers/kiss.h"
#include "port/drivers/kjelo.h"
#include "port/drivers/null.h"
#include "port/drivers/slip.h"
#include "port/drivers/srpm.h"
#include "port/drivers/token_ring.h"
#include "port/drivers/tunnel.h"
#include "runtime/lock.h"
#include "runtime/log.h"
#include "runtime/sorting.h"
#include "runtime/text.h"

namespace kelo {
namespace {

constexpr int serial_device_count = 16;

constexpr drv_entry drivers[] = {
    {"CAX25", 1, &axk_ops},    {"CNAX25", 1, &naxk_ops},     {"IAXIP", 1, &axip_ops},
    {"IAXUDP", 1, &axudp_ops}, {"NECHO", 20, &echo_ops},     {"Nnull", 0, &null_ops},
    {"SCU", 0, &cu_ops},       {"SKISS", 8, &kiss_ops},      {"SKJELO", 1, &kjelo_ops},
    {"SRMNC", 1, &rmnc_ops},   {"SSLIP", 0, &slip_ops},      {"SSMACK", 8, &smack_ops},
    {"SSRPM", 16, &srpm_ops},  {"STRKISS", 16, &trkiss_ops}, {"STRSMACK", 16, &trsmack_ops},
};

std::vector<dev_entry> make_devices()
{
    std::vector<dev_entry> table;
    const auto add_numbered = [&table](const std::string& prefix, char type, int count) {
        for (int number = 0; number < count; ++number)
            table.push_back({prefix + "0123456789ABCDEFGHIJ"[number], type, number});
    };
    add_numbered("AX", 'C', kernel_device_count);
    add_numbered("IP", 'I', tunnel_device_count);
    table.push_back({"NULL", 'N'});
    add_numbered("SDEV", 'S', serial_device_count);
    return table;
}

std::vector<dev_entry>& built_in_devices()
{
    static std::vector<dev_entry> devices = make_devices();
    return devices;
}

DriverTables& tables_in_use()
{
    static DriverTables tables{drivers, built_in_devices()};
    return tables;
}

bytelock table_lock;

} // namespace

const DriverTables& drvtab()
{
    return tables_in_use();
}

DriverTables drvtab_lock()
{
    lock_byte(table_lock);
    return drvtab();
}

void drvtab_set(const DriverTables& tables)
{
    tables_in_use() = tables;
    unlock_byte(table_lock);
}

void drvtab_reset()
{
    built_in_devices() = make_devices();
    tables_in_use() = {drivers, built_in_devices()};
    table_lock = {};
}

dev_entry* dev_find(std::string_view name)
{
    return bsearch_cmp(name, drvtab().devices,
                       [](const dev_entry& device, std::string_view key) { return stricmp(device.name, key); });
}

const char* dev_byinstance(const drv_instance* instance)
{
    const auto device = std::ranges::find(drvtab().devices, instance, &dev_entry::instance);
    return instance && device != drvtab().devices.end() ? device->name.c_str() : "";
}

std::string drv_key(const dev_entry& device, std::string_view name)
{
    return formatted("%c%-1.9s", device.type, name);
}

const drv_entry* drv_find(std::string_view key)
{
    return bsearch_cmp(key, drvtab().drivers,
                       [](const drv_entry& driver, std::string_view wanted) { return stricmp(driver.key, wanted); });
}

dev_entry* dev_find_free(std::string_view name)
{
    dev_entry* device = dev_find(name);
    if (!device)
        user_printf("Device '%s' does not exist\n", name);
    else if (device->instance)
        user_printf("Device '%s' is already in use\n", name);
    else
        return device;
    return nullptr;
}

bool dev_attach(dev_entry& device, const drv_entry& driver, AttachRequest request)
{
    request.devnum = device.number;
    drv_instance* instance = device.instance ? nullptr : driver.ops->attach(request);
    if (!instance) {
        user_printf("%s Driver not attached to %s\n", driver.name(), device.name);
        return false;
    }
    device.instance = instance;
    device.ops = driver.ops;
    device.busy = false;
    return true;
}

bool dev_claim(dev_entry& device, const drv_entry& driver, int count, std::string_view options, bufqueue* rxqueue)
{
    const DriverTableLock lock;
    if (!dev_attach(device, driver, {.count = count, .options = options, .rxqueue = rxqueue}))
        return false;
    device.busy = true;
    user_printf("%s driver attached to %s\n", driver.name(), device.name);
    return true;
}

void dev_release(dev_entry& device)
{
    const DriverTableLock lock;
    device.ops->detach(std::exchange(device.instance, nullptr));
}

bool slip_devsend(buffer* chain, std::string_view device)
{
    const dev_entry* target = dev_find(device);
    if (!target || !target->instance || target->ops != &slip_ops) {
        netlog("frame discarded. No SLIP driver attached to '%s'", device);
        return false;
    }
    kiss_slipsend(target->instance, chain);
    return true;
}

} // namespace kelo
