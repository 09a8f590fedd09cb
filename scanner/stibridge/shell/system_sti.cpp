// The Still Image service through sti.dll's IStillImageW and IStiDevice,
// and the bridge's kernel objects.
#include "scanner/stibridge/shell/system_sti.h"

#include <windows.h>
#include <sti.h>

#include <new>

#include "shared/win/proc_lookup.h"

namespace stibridge::shell {
namespace {

// Carries the bridge's service, device and platform interfaces over to Windows. SystemSti loads
// sti.dll on the first CreateInstance and keeps one IStillImageW, which GetDeviceList and
// CreateDevice need and without which they return E_FAIL. CreateDevice wraps the COM device in a
// SystemDevice, which forwards the calls and owns the reference. WindowsPlatform supplies the
// mutex name, the mutex handle and the completion event.
typedef HRESULT(WINAPI* StiCreateInstanceWFn)(HINSTANCE module, DWORD version, IStillImageW** sti,
                                              IUnknown* outer);

// Version 2 of the interface, in its UTF-16 form.
constexpr DWORD kStiVersion = STI_VERSION_REAL | STI_VERSION_FLAG_UNICODE;

// The header keeps the instance as void* and so does without sti.h; the pointer stored must be
// exactly an IStillImageW*.
IStillImageW* Sti(void* instance) { return static_cast<IStillImageW*>(instance); }

// Copies unit by unit; wchar_t is 16 bits on Windows, so surrogate pairs pass unchanged.
std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

std::u16string Text(const wchar_t* text) {
  return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
}

// Takes over the caller's reference without adding one and releases it when destroyed; the pointer
// must not be null.
class SystemDevice : public StiDevice {
 public:
  explicit SystemDevice(IStiDevice* device) : device_(device) {}
  ~SystemDevice() override { device_->Release(); }
  SystemDevice(const SystemDevice&) = delete;
  SystemDevice& operator=(const SystemDevice&) = delete;

  HResult LockDevice(std::uint32_t timeout) override { return device_->LockDevice(timeout); }
  HResult UnLockDevice() override { return device_->UnLockDevice(); }
  // The driver answers inside the input block, so there is no output buffer; `actual` is there
  // because the interface wants a place for the count.
  HResult Escape(std::uint32_t function, void* in, std::uint32_t inSize) override {
    DWORD actual = 0;
    return device_->Escape(static_cast<STI_RAW_CONTROL_CODE>(function), in, inSize, nullptr, 0, &actual);
  }
  HResult RawReadData(void* buffer, std::uint32_t* count, void* overlapped) override {
    // `count` is the buffer size going in and the bytes read coming out, so it must not be null.
    // The local exists because DWORD and uint32_t are different types to a pointer.
    DWORD n = *count;
    HRESULT hr = device_->RawReadData(buffer, &n, static_cast<OVERLAPPED*>(overlapped));
    *count = n;
    return hr;
  }
  HResult RawWriteData(void* buffer, std::uint32_t count, void* overlapped) override {
    return device_->RawWriteData(buffer, count, static_cast<OVERLAPPED*>(overlapped));
  }
  HResult RawReadCommand(void* buffer, std::uint32_t* count, void* overlapped) override {
    DWORD n = *count;
    HRESULT hr = device_->RawReadCommand(buffer, &n, static_cast<OVERLAPPED*>(overlapped));
    *count = n;
    return hr;
  }
  HResult RawWriteCommand(void* buffer, std::uint32_t count, void* overlapped) override {
    return device_->RawWriteCommand(buffer, count, static_cast<OVERLAPPED*>(overlapped));
  }

 private:
  IStiDevice* device_;
};

}  // namespace

SystemSti::~SystemSti() { ReleaseInstance(); }

// Can be called again: the earlier instance is released first. The library load is tried once per
// process, and its result is kept even when it fails.
HResult SystemSti::CreateInstance() {
  ReleaseInstance();
  // The service's library stays loaded with ours: its objects may outlive a
  // list, and unloading it from our own unload is not allowed.
  static HMODULE library = LoadLibraryW(L"sti.dll");
  auto create = qwin::ProcAddress<StiCreateInstanceWFn>(library, "StiCreateInstanceW");
  if (!create) return E_NOINTERFACE;
  IStillImageW* sti = nullptr;
  HRESULT hr = create(GetModuleHandleW(nullptr), kStiVersion, &sti, nullptr);
  // A success code with a null pointer becomes E_FAIL, so the caller's test of the result is
  // enough.
  if (FAILED(hr) || !sti) return FAILED(hr) ? hr : E_FAIL;
  instance_ = sti;
  return hr;
}

void SystemSti::ReleaseInstance() {
  if (instance_) Sti(instance_)->Release();
  instance_ = nullptr;
}

// STI allocates the whole list as one block, to be freed with LocalFree; names and descriptions
// are copied out before that. `devices` keeps its old content when the call fails.
HResult SystemSti::GetDeviceList(std::vector<DeviceInfo>* devices) {
  if (!instance_) return E_FAIL;
  DWORD count = 0;
  void* buffer = nullptr;
  HRESULT hr = Sti(instance_)->GetDeviceList(StiDeviceTypeDefault, 0, &count, &buffer);
  if (FAILED(hr)) return hr;
  devices->clear();
  const auto* info = static_cast<const STI_DEVICE_INFORMATIONW*>(buffer);
  for (DWORD i = 0; info && i < count; ++i) {
    // The internal name is a fixed field: taken up to its terminator or its end.
    const wchar_t* name = info[i].szDeviceInternalName;
    std::size_t n = 0;
    while (n < STI_MAX_INTERNAL_NAME_LENGTH && name[n]) ++n;
    devices->push_back({std::u16string(reinterpret_cast<const char16_t*>(name), n), Text(info[i].pszDeviceDescription)});
  }
  if (buffer) LocalFree(buffer);
  return hr;
}

HResult SystemSti::CreateDevice(const std::u16string& internalName, std::uint32_t mode,
                                std::unique_ptr<StiDevice>* device) {
  if (!instance_) return E_FAIL;
  // The interface takes a non-const string, hence the local copy.
  std::wstring name = Wide(internalName);
  IStiDevice* created = nullptr;
  HRESULT hr = Sti(instance_)->CreateDevice(&name[0], mode, &created, nullptr);
  if (FAILED(hr) || !created) return FAILED(hr) ? hr : E_FAIL;
  device->reset(new (std::nothrow) SystemDevice(created));
  // If no wrapper could be allocated, nothing else owns the new reference, so it is released by
  // hand.
  if (!*device) {
    created->Release();
    return E_OUTOFMEMORY;
  }
  return hr;
}

// The limit counts UTF-16 units before conversion; in a multi-byte code page the result can have
// more bytes than maxChars.
std::string WindowsPlatform::LowerAnsi(const std::u16string& text, std::size_t maxChars) {
  std::wstring wide = Wide(text.substr(0, maxChars));
  if (wide.empty()) return std::string();
  CharLowerBuffW(&wide[0], static_cast<DWORD>(wide.size()));
  // The first call measures, the second fills. With an explicit length no terminator is counted,
  // so n is exactly the string's size.
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                    nullptr);
  if (n <= 0) return std::string();
  std::string ansi(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), &ansi[0], n, nullptr, nullptr);
  return ansi;
}

// If the name already exists, the call returns a handle to that same mutex.
void* WindowsPlatform::CreateNamedMutex(const std::string& name) {
  // Default security and no ownership: the mutex is a signal to the button
  // monitor, never a lock (any session may create or hold the name).
  return CreateMutexA(nullptr, FALSE, name.c_str());
}

// Windows removes a named mutex with its last handle, so closing is what ends the signal.
void WindowsPlatform::CloseMutex(void* mutex) { CloseHandle(static_cast<HANDLE>(mutex)); }

// A client may ask for event notification and leave the handle null; nothing is signalled then.
void WindowsPlatform::SignalEvent(void* event) {
  if (event) SetEvent(static_cast<HANDLE>(event));
}

}  // namespace stibridge::shell
