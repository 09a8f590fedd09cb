// Test helper program: holds a settings store open for reading and writing,
// exclusively, as the property pages do, for a while.
//   overlay_store_holder <store path> <event name> <milliseconds>
// Sets the named event once the store is held.
#include <windows.h>
#include <objbase.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  if (FAILED(CoInitialize(nullptr))) return 3;
  IStorage* storage = nullptr;
  if (FAILED(StgOpenStorage(argv[1], nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage))) return 4;
  HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
  if (ready != nullptr) {
    SetEvent(ready);
    CloseHandle(ready);
  }
  Sleep(static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)));
  storage->Release();
  CoUninitialize();
  return 0;
}
