// OLE compound-file storages, streams and enumerations behind the store's
// Storage interface; each wrapper owns exactly one reference.
#include "printer/settings/shell/ole_storage.h"

#include <new>

#include "printer/settings/core/names.h"

namespace profstore::win {
namespace {

// Access modes of the store's streams.
constexpr DWORD kStreamRead = STGM_READ | STGM_SHARE_EXCLUSIVE;                       // 0x10
constexpr DWORD kStreamWrite = STGM_WRITE | STGM_SHARE_EXCLUSIVE;                     // 0x11
constexpr DWORD kStreamCreate = STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE;      // 0x1011

class OleStream : public Stream {
 public:
  explicit OleStream(IStream* stream) : stream_(stream) {}
  ~OleStream() override { stream_->Release(); }
  OleStream(const OleStream&) = delete;
  OleStream& operator=(const OleStream&) = delete;

  bool Read(void* data, std::uint32_t size, std::uint32_t* moved) override {
    ULONG n = 0;
    HRESULT hr = stream_->Read(data, size, &n);
    *moved = n;
    return SUCCEEDED(hr);
  }
  bool Write(const void* data, std::uint32_t size, std::uint32_t* moved) override {
    ULONG n = 0;
    HRESULT hr = stream_->Write(data, size, &n);
    *moved = n;
    return SUCCEEDED(hr);
  }
  bool SetSize(std::uint32_t size) override {
    ULARGE_INTEGER s;
    s.QuadPart = size;
    return SUCCEEDED(stream_->SetSize(s));
  }

 private:
  IStream* stream_;
};

class OleEnumeration : public Enumeration {
 public:
  explicit OleEnumeration(IEnumSTATSTG* elements) : elements_(elements) {}
  ~OleEnumeration() override { elements_->Release(); }
  OleEnumeration(const OleEnumeration&) = delete;
  OleEnumeration& operator=(const OleEnumeration&) = delete;

  bool Next(char16_t* name, std::size_t capacity) override {
    STATSTG stat = {};
    ULONG fetched = 0;
    if (elements_->Next(1, &stat, &fetched) != S_OK || fetched != 1) return false;
    if (stat.pwcsName) {
      CopyName(name, capacity, U16(stat.pwcsName), static_cast<std::size_t>(-1));
      CoTaskMemFree(stat.pwcsName);
    } else if (capacity) {
      name[0] = 0;
    }
    return true;
  }

 private:
  IEnumSTATSTG* elements_;
};

template <class Wrapper, class Interface>
std::unique_ptr<Wrapper> Wrap(Interface* object) {
  if (!object) return nullptr;
  std::unique_ptr<Wrapper> wrapper(new (std::nothrow) Wrapper(object));
  if (!wrapper) object->Release();
  return wrapper;
}

class OleStorage : public Storage {
 public:
  explicit OleStorage(IStorage* storage) : storage_(storage) {}
  ~OleStorage() override { storage_->Release(); }
  OleStorage(const OleStorage&) = delete;
  OleStorage& operator=(const OleStorage&) = delete;

  std::unique_ptr<Stream> OpenStream(const char16_t* name, bool write) override {
    IStream* stream = nullptr;
    if (FAILED(storage_->OpenStream(Wide(name), nullptr, write ? kStreamWrite : kStreamRead, 0, &stream))) {
      return nullptr;
    }
    return Wrap<OleStream>(stream);
  }
  std::unique_ptr<Stream> CreateStream(const char16_t* name) override {
    IStream* stream = nullptr;
    if (FAILED(storage_->CreateStream(Wide(name), kStreamCreate, 0, 0, &stream))) return nullptr;
    return Wrap<OleStream>(stream);
  }
  bool DestroyElement(const char16_t* name) override { return SUCCEEDED(storage_->DestroyElement(Wide(name))); }
  std::unique_ptr<Enumeration> Enumerate() override {
    IEnumSTATSTG* elements = nullptr;
    if (FAILED(storage_->EnumElements(0, nullptr, 0, &elements))) return nullptr;
    return Wrap<OleEnumeration>(elements);
  }

 private:
  IStorage* storage_;
};

}  // namespace

std::unique_ptr<Storage> WrapStorage(IStorage* storage) { return Wrap<OleStorage>(storage); }

}  // namespace profstore::win
