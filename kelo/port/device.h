// The devices that an operator can name and the drivers that can run on them.
#pragma once

#include "port/driver.h"

#include <span>
#include <string>

namespace kelo {

struct dev_entry {
    std::string name;
    char type = 0; // 'C' kernel AX.25 interface, 'I' IP tunnel, 'N' null, 'S' serial line
    int number = 0;
    bool busy = false;                // used by a program; `detach` leaves it alone
    drv_instance* instance = nullptr; // null while the device is free
    const drv_ops* ops = nullptr;
};

struct drv_entry {
    const char* key; // the type letter of its devices, then its name
    int maxports;    // the logical ports that one instance can serve; 0 for a driver that takes none
    const drv_ops* ops;

    const char* name() const { return key + 1; }
};

// Both tables, each sorted by name without regard to case.
struct DriverTables {
    std::span<const drv_entry> drivers;
    std::span<dev_entry> devices;
};

// The tables in use, for reading.
const DriverTables& drvtab();

// Takes the lock under which devices are attached and detached, and returns the tables.
DriverTables drvtab_lock();

// Puts `tables` into use and releases the lock.
void drvtab_set(const DriverTables& tables);

// The built-in tables again, every device free, and the tables unlocked. Whatever a device served must be gone.
void drvtab_reset();

// Holds that lock for a scope. What is printed meanwhile reaches the user once the lock is free again.
class DriverTableLock {
public:
    DriverTableLock() : tables_(drvtab_lock()) {}
    ~DriverTableLock() { drvtab_set(tables_); }
    DriverTableLock(const DriverTableLock&) = delete;
    DriverTableLock& operator=(const DriverTableLock&) = delete;

private:
    DeferredOutput output_;
    DriverTables tables_;
};

// The device of that name, in any case; null when there is none.
dev_entry* dev_find(std::string_view name);

// The name of the device that holds `instance`; empty when none does.
const char* dev_byinstance(const drv_instance* instance);

// The key under which the driver `name` is known on `device`. Only the first nine characters of the name count.
std::string drv_key(const dev_entry& device, std::string_view name);

// The driver with that key, in any case; null when there is none.
const drv_entry* drv_find(std::string_view key);

// Runs the driver's attach for a free device and notes the instance, or tells the user that it failed. The caller holds
// the table lock.
bool dev_attach(dev_entry& device, const drv_entry& driver, AttachRequest request);

// For a program that wants a device to itself: the named device, or null after telling the user that it does not exist
// or is in use.
dev_entry* dev_find_free(std::string_view name);

// Attaches `driver` to the device outside the logical ports, marks the device busy and tells the user how it went. The
// driver's `count` sub-ports deliver to `rxqueue`.
bool dev_claim(dev_entry& device, const drv_entry& driver, int count, std::string_view options, bufqueue* rxqueue);

// Detaches the driver of a claimed device.
void dev_release(dev_entry& device);

// Sends an IP datagram through the SLIP driver on the named device and frees the chain. Without that driver it logs the
// loss and returns false, and the chain stays the caller's.
bool slip_devsend(buffer* chain, std::string_view device);

} // namespace kelo
