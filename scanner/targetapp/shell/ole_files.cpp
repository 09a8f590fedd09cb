// IStorage, IStream and IEnumSTATSTG behind the catalog's storage interface;
// each wrapper owns exactly one reference.
#include "scanner/targetapp/shell/ole_files.h"

#include <windows.h>
#include <objbase.h>

#include <new>

namespace targetapp::shell {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "element names are UTF-16 on Windows");

const wchar_t* Wide(const Name& name) { return reinterpret_cast<const wchar_t*>(name.c_str()); }

// `hr` and `object` are the result and the out value of a call already made.
template <class Wrapper, class Interface, class Base>
HResult Wrap(HRESULT hr, Interface* object, std::unique_ptr<Base>* out) {
  if (FAILED(hr) || object == nullptr) return FAILED(hr) ? hr : E_FAIL;
  out->reset(new (std::nothrow) Wrapper(object));
  if (!*out) {
    object->Release();
    return E_OUTOFMEMORY;
  }
  return hr;
}

class OleStream : public Stream {
 public:
  explicit OleStream(IStream* stream) : stream_(stream) {}
  ~OleStream() override { stream_->Release(); }
  OleStream(const OleStream&) = delete;
  OleStream& operator=(const OleStream&) = delete;

  HResult Read(void* data, std::uint32_t size, std::uint32_t* moved) override {
    ULONG n = 0;
    HRESULT hr = stream_->Read(data, size, &n);
    *moved = n;
    return hr;
  }
  HResult Write(const void* data, std::uint32_t size, std::uint32_t* moved) override {
    ULONG n = 0;
    HRESULT hr = stream_->Write(data, size, &n);
    *moved = n;
    return hr;
  }

 private:
  IStream* stream_;
};

class OleEnum : public ElementEnum {
 public:
  explicit OleEnum(IEnumSTATSTG* elements) : elements_(elements) {}
  ~OleEnum() override { elements_->Release(); }
  OleEnum(const OleEnum&) = delete;
  OleEnum& operator=(const OleEnum&) = delete;

  HResult Next(Name* name) override {
    STATSTG stat = {};
    ULONG fetched = 0;
    HRESULT hr = elements_->Next(1, &stat, &fetched);
    if (hr != S_OK || fetched != 1) return FAILED(hr) ? hr : S_FALSE;
    name->clear();
    if (stat.pwcsName) {
      name->assign(reinterpret_cast<const char16_t*>(stat.pwcsName));
      CoTaskMemFree(stat.pwcsName);
    }
    return S_OK;
  }

 private:
  IEnumSTATSTG* elements_;
};

class OleStorage : public Storage {
 public:
  explicit OleStorage(IStorage* storage) : storage_(storage) {}
  ~OleStorage() override { storage_->Release(); }
  OleStorage(const OleStorage&) = delete;
  OleStorage& operator=(const OleStorage&) = delete;

  HResult OpenStorage(const Name& name, std::uint32_t mode, std::unique_ptr<Storage>* out) override {
    IStorage* child = nullptr;
    const HRESULT hr = storage_->OpenStorage(Wide(name), nullptr, mode, nullptr, 0, &child);
    return Wrap<OleStorage>(hr, child, out);
  }
  HResult CreateStorage(const Name& name, std::uint32_t mode, std::unique_ptr<Storage>* out) override {
    IStorage* child = nullptr;
    const HRESULT hr = storage_->CreateStorage(Wide(name), mode, 0, 0, &child);
    return Wrap<OleStorage>(hr, child, out);
  }
  HResult OpenStream(const Name& name, std::uint32_t mode, std::unique_ptr<Stream>* out) override {
    IStream* stream = nullptr;
    const HRESULT hr = storage_->OpenStream(Wide(name), nullptr, mode, 0, &stream);
    return Wrap<OleStream>(hr, stream, out);
  }
  HResult CreateStream(const Name& name, std::uint32_t mode, std::unique_ptr<Stream>* out) override {
    IStream* stream = nullptr;
    const HRESULT hr = storage_->CreateStream(Wide(name), mode, 0, 0, &stream);
    return Wrap<OleStream>(hr, stream, out);
  }
  HResult EnumElements(std::unique_ptr<ElementEnum>* out) override {
    IEnumSTATSTG* elements = nullptr;
    const HRESULT hr = storage_->EnumElements(0, nullptr, 0, &elements);
    return Wrap<OleEnum>(hr, elements, out);
  }
  HResult DestroyElement(const Name& name) override { return storage_->DestroyElement(Wide(name)); }

 private:
  IStorage* storage_;
};

// The path in UTF-16; false when it does not convert.
bool WidePath(const char* path, std::wstring* wide) {
  const int n = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
  if (n <= 0) return false;
  wide->resize(static_cast<std::size_t>(n));
  return MultiByteToWideChar(CP_ACP, 0, path, -1, &(*wide)[0], n) == n;
}

}  // namespace

HResult OleFiles::Open(const char* path, std::uint32_t mode, std::unique_ptr<Storage>* out) {
  std::wstring wide;
  if (!WidePath(path, &wide)) return STG_E_INVALIDNAME;
  IStorage* root = nullptr;
  const HRESULT hr = StgOpenStorage(wide.c_str(), nullptr, mode, nullptr, 0, &root);
  return Wrap<OleStorage>(hr, root, out);
}

HResult OleFiles::Create(const char* path, std::uint32_t mode, std::unique_ptr<Storage>* out) {
  std::wstring wide;
  if (!WidePath(path, &wide)) return STG_E_INVALIDNAME;
  IStorage* root = nullptr;
  const HRESULT hr = StgCreateDocfile(wide.c_str(), mode, 0, &root);
  return Wrap<OleStorage>(hr, root, out);
}

bool OleFiles::ToName(const char* ansi, std::size_t length, Name* out) {
  out->clear();
  if (length == 0) return true;
  const int n = MultiByteToWideChar(CP_ACP, 0, ansi, static_cast<int>(length), nullptr, 0);
  if (n <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  if (MultiByteToWideChar(CP_ACP, 0, ansi, static_cast<int>(length), &wide[0], n) != n) return false;
  out->assign(reinterpret_cast<const char16_t*>(wide.c_str()), wide.size());
  return true;
}

}  // namespace targetapp::shell
