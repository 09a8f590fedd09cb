// Windows ModuleLock over a critical section (no std::mutex on Windows 2000).
#include <windows.h>

#include "shared/module_lock.h"

namespace plat {

static_assert(sizeof(CRITICAL_SECTION) <= 64, "ModuleLock storage too small");

ModuleLock::ModuleLock() { InitializeCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(storage_)); }
ModuleLock::~ModuleLock() { DeleteCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(storage_)); }
void ModuleLock::Lock() { EnterCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(storage_)); }
void ModuleLock::Unlock() { LeaveCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(storage_)); }

}  // namespace plat
