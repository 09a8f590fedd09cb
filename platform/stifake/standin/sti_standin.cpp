// The stand-in sti.dll: StiCreateInstanceW hands out an IStillImageW whose
// devices are the scripted ones of the portable model; QStiConfigure and
// QStiReadLog let a test set the script and read what the devices saw.
#include <windows.h>
#include <sti.h>

#include <cstring>
#include <new>
#include <string>

#include "platform/stifake/core/fake_sti.h"
#include "shared/win/export_guard.h"

namespace {

// Puts the scripted model behind the COM interfaces of the Still Image service. Model holds the
// one FakeSti of this library, built on first use, and everything else works on it.
// StiCreateInstanceW hands out a Service, whose CreateDevice wraps a model device in a Device that
// passes calls on. A test calls QStiConfigure first, which also clears the log, then lets its
// subject open and use devices, and then copies the log with QStiReadLog.
stifake::FakeSti& Model() {
  static stifake::FakeSti model;
  return model;
}

// Whether "Global\<description in lower case>_button" exists, as the button
// monitor would see it.
bool ButtonMutexExists(const std::u16string& description) {
  std::string name = "Global\\";
  // Lowers A to Z only and narrows each character to one byte, so "Scan A" gives "Global\scan
  // a_button".
  for (char16_t c : description) name.push_back(static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c));
  name += "_button";
  // OpenMutexA never creates the mutex, so asking cannot make the answer true. The handle is
  // closed at once, as an open one would keep the mutex alive after its owner is gone.
  HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, name.c_str());
  if (!mutex) return false;
  CloseHandle(mutex);
  return true;
}

// COM reference counting for both classes below. An object starts with the one reference of its
// creator and must be made with new, since the last Release deletes it; the virtual destructor
// lets that delete reach the derived class.
template <class Interface>
class RefCounted : public Interface {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Only IUnknown is given out, with a reference added for the caller; for another id the
    // caller's pointer has already been set to null.
    if (iid != IID_IUnknown) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because refs_ no longer exists once the object is deleted.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  virtual ~RefCounted() = default;

 private:
  ULONG refs_ = 1;
};

class Device : public RefCounted<IStiDevice> {
 public:
  // Takes over the model device, so the last Release of this object also destroys that one and
  // counts its release in the log.
  explicit Device(std::unique_ptr<stibridge::StiDevice> device) : device_(std::move(device)) {}
  STDMETHODIMP Initialize(HINSTANCE, LPCWSTR, DWORD, DWORD) override { return S_OK; }
  STDMETHODIMP GetCapabilities(PSTI_DEV_CAPS) override { return E_NOTIMPL; }
  STDMETHODIMP GetStatus(PSTI_DEVICE_STATUS) override { return E_NOTIMPL; }
  STDMETHODIMP DeviceReset() override { return S_OK; }
  STDMETHODIMP Diagnostic(LPSTI_DIAG) override { return E_NOTIMPL; }
  STDMETHODIMP Escape(STI_RAW_CONTROL_CODE code, LPVOID in, DWORD inSize, LPVOID, DWORD, LPDWORD actual) override {
    // Reports no output bytes, as the model returns its data through the buffer pointer inside the
    // request block and not through the output buffer.
    if (actual) *actual = 0;
    return device_->Escape(code, in, inSize);
  }
  STDMETHODIMP GetLastError(LPDWORD error) override {
    if (error) *error = 0;
    return S_OK;
  }
  STDMETHODIMP LockDevice(DWORD timeout) override { return device_->LockDevice(timeout); }
  STDMETHODIMP UnLockDevice() override { return device_->UnLockDevice(); }
  STDMETHODIMP RawReadData(LPVOID buffer, LPDWORD count, LPOVERLAPPED overlapped) override {
    // DWORD is unsigned long, a different type from std::uint32_t though of the same size, so the
    // count goes through a local and back. count must not be null.
    std::uint32_t n = *count;
    HRESULT hr = device_->RawReadData(buffer, &n, overlapped);
    *count = n;
    return hr;
  }
  STDMETHODIMP RawWriteData(LPVOID buffer, DWORD count, LPOVERLAPPED overlapped) override {
    return device_->RawWriteData(buffer, count, overlapped);
  }
  STDMETHODIMP RawReadCommand(LPVOID buffer, LPDWORD count, LPOVERLAPPED overlapped) override {
    std::uint32_t n = *count;
    HRESULT hr = device_->RawReadCommand(buffer, &n, overlapped);
    *count = n;
    return hr;
  }
  STDMETHODIMP RawWriteCommand(LPVOID buffer, DWORD count, LPOVERLAPPED overlapped) override {
    return device_->RawWriteCommand(buffer, count, overlapped);
  }
  STDMETHODIMP Subscribe(LPSTISUBSCRIBE) override { return E_NOTIMPL; }
  STDMETHODIMP GetLastNotificationData(LPSTINOTIFY) override { return E_NOTIMPL; }
  STDMETHODIMP UnSubscribe() override { return E_NOTIMPL; }
  STDMETHODIMP GetLastErrorInfo(STI_ERROR_INFO*) override { return E_NOTIMPL; }

 private:
  std::unique_ptr<stibridge::StiDevice> device_;
};

class Service : public RefCounted<IStillImageW> {
 public:
  // The model counts instances by the lifetime of this object, so a leaked reference shows up as
  // an instance without its release.
  Service() { Model().CreateInstance(); }
  ~Service() override { Model().ReleaseInstance(); }
  STDMETHODIMP Initialize(HINSTANCE, DWORD) override { return S_OK; }
  STDMETHODIMP GetDeviceList(DWORD, DWORD, DWORD* count, LPVOID* buffer) override;
  STDMETHODIMP GetDeviceInfo(LPWSTR, LPVOID*) override { return E_NOTIMPL; }
  STDMETHODIMP CreateDevice(LPWSTR name, DWORD mode, PSTIDEVICE* device, LPUNKNOWN) override {
    if (!name || !device) return E_POINTER;
    std::unique_ptr<stibridge::StiDevice> made;
    // The cast works because WCHAR is 16 bits wide on Windows, like char16_t. An unknown name, a
    // scripted failure and a wrong mode all come back as the same failure code, with the caller's
    // pointer left unset.
    HRESULT hr = Model().CreateDevice(reinterpret_cast<const char16_t*>(name), mode, &made);
    if (FAILED(hr)) return hr;
    *device = new Device(std::move(made));
    return S_OK;
  }
  STDMETHODIMP GetDeviceValue(LPWSTR, LPWSTR, LPDWORD, LPBYTE, LPDWORD) override { return E_NOTIMPL; }
  STDMETHODIMP SetDeviceValue(LPWSTR, LPWSTR, DWORD, LPBYTE, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetSTILaunchInformation(LPWSTR, DWORD*, LPWSTR) override { return E_NOTIMPL; }
  STDMETHODIMP RegisterLaunchApplication(LPWSTR, LPWSTR) override { return E_NOTIMPL; }
  STDMETHODIMP UnregisterLaunchApplication(LPWSTR) override { return E_NOTIMPL; }
  STDMETHODIMP EnableHwNotifications(LPCWSTR, WINBOOL) override { return E_NOTIMPL; }
  STDMETHODIMP GetHwNotificationState(LPCWSTR, WINBOOL*) override { return E_NOTIMPL; }
  STDMETHODIMP RefreshDeviceBus(LPCWSTR) override { return E_NOTIMPL; }
  STDMETHODIMP LaunchApplicationForDevice(LPWSTR, LPWSTR, LPSTINOTIFY) override { return E_NOTIMPL; }
  STDMETHODIMP SetupDeviceParameters(PSTI_DEVICE_INFORMATIONW) override { return E_NOTIMPL; }
  STDMETHODIMP WriteToErrorLog(DWORD, LPCWSTR) override { return E_NOTIMPL; }
};

// One LocalAlloc block, as the service hands it out: the records, then the
// strings they point to.
STDMETHODIMP Service::GetDeviceList(DWORD, DWORD, DWORD* count, LPVOID* buffer) {
  if (!count || !buffer) return E_POINTER;
  std::vector<stibridge::DeviceInfo> devices;
  HRESULT hr = Model().GetDeviceList(&devices);
  if (FAILED(hr)) return hr;
  // First the records, then each description with its terminator: for "Scan A" and "B" that is two
  // records and (7 + 2) * 2 = 18 bytes.
  std::size_t size = devices.size() * sizeof(STI_DEVICE_INFORMATIONW);
  for (const auto& d : devices) size += (d.description.size() + 1) * sizeof(WCHAR);
  // LPTR zeroes the block, so record fields not set below read as 0. An empty list still gets a
  // block of 1 byte, so the caller has a non-null pointer to free with LocalFree.
  auto* block = static_cast<BYTE*>(LocalAlloc(LPTR, size ? size : 1));
  if (!block) return E_OUTOFMEMORY;
  auto* info = reinterpret_cast<STI_DEVICE_INFORMATIONW*>(block);
  auto* strings = reinterpret_cast<WCHAR*>(block + devices.size() * sizeof(STI_DEVICE_INFORMATIONW));
  for (std::size_t i = 0; i < devices.size(); ++i) {
    info[i].dwSize = sizeof info[i];
    info[i].DeviceType = StiDeviceTypeScanner;
    // The internal name is stored within the record itself; only the description is reached
    // through a pointer.
    std::memcpy(info[i].szDeviceInternalName, devices[i].internalName.c_str(),
                (devices[i].internalName.size() + 1) * sizeof(WCHAR));
    // Points into the same block, so the caller frees everything at once and must not use a
    // description after that.
    info[i].pszDeviceDescription = strings;
    std::memcpy(strings, devices[i].description.c_str(), (devices[i].description.size() + 1) * sizeof(WCHAR));
    // Steps over the terminator, to where the next description begins; the sizes summed above must
    // match these steps exactly.
    strings += devices[i].description.size() + 1;
  }
  *count = static_cast<DWORD>(devices.size());
  *buffer = block;
  return S_OK;
}

}  // namespace

extern "C" {

HRESULT WINAPI StiCreateInstanceW(HINSTANCE, DWORD, IStillImageW** sti, IUnknown*) {
  return qwin::Guarded("StiCreateInstanceW", E_OUTOFMEMORY, [&]() -> HRESULT {
    if (!sti) return E_POINTER;
    *sti = new (std::nothrow) Service;
    // The nothrow new gives null when memory runs out, which becomes the error code here. On
    // success the caller owns the single reference.
    return *sti ? S_OK : E_OUTOFMEMORY;
  });
}

void __cdecl QStiConfigure(const stifake::Script* script) {
  qwin::GuardedVoid("QStiConfigure", [&] {
    // Devices still open keep their index and answer from the new script from now on.
    Model().Configure(*script);
    // Configure leaves the probe alone, and until it is first set here escapes log the mutex as
    // absent.
    Model().mutexProbe = ButtonMutexExists;
  });
}

void __cdecl QStiReadLog(stifake::Log* log) {
  // Copies the log without clearing it, so counts go on adding up over several reads until the
  // next QStiConfigure.
  qwin::GuardedVoid("QStiReadLog", [&] { *log = Model().log; });
}

}  // extern "C"
