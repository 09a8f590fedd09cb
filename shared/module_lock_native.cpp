// Native ModuleLock over std::mutex.
#include <mutex>
#include <new>

#include "shared/module_lock.h"

namespace plat {

// The mutex is constructed in the object's raw bytes, so the constructor and destructor must start
// and end its lifetime explicitly.
static_assert(sizeof(std::mutex) <= 64, "ModuleLock storage too small");

ModuleLock::ModuleLock() { new (storage_) std::mutex(); }
ModuleLock::~ModuleLock() { reinterpret_cast<std::mutex*>(storage_)->~mutex(); }
void ModuleLock::Lock() { reinterpret_cast<std::mutex*>(storage_)->lock(); }
void ModuleLock::Unlock() { reinterpret_cast<std::mutex*>(storage_)->unlock(); }

}  // namespace plat
