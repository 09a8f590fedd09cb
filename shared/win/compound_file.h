// OLE compound-file calls shared by the folders that keep their data in one:
// the owned reference, taking a reference over into a wrapper, stream reads
// and writes, element names.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>

namespace qwin {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "element names are UTF-16 on Windows");

inline const wchar_t* WideName(const char16_t* name) { return reinterpret_cast<const wchar_t*>(name); }

// Exactly one reference to a COM object, released with the holder.
template <class Interface>
class ComRef {
 public:
  explicit ComRef(Interface* object) : object_(object) {}
  ~ComRef() {
    if (object_) object_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;

  Interface* operator->() const { return object_; }
  Interface* get() const { return object_; }

 private:
  Interface* object_;
};

// `hr` and `object` are the result and the out value of a call just made.
// On success a new Wrapper(object) owns the reference and goes to `out`;
// a success without an object is E_FAIL (`out` unchanged, as after a
// failure), and a wrapper that cannot be made E_OUTOFMEMORY (the reference
// released, `out` emptied).
template <class Wrapper, class Base, class Interface>
HRESULT TakeReference(HRESULT hr, Interface* object, std::unique_ptr<Base>* out) {
  if (FAILED(hr)) return hr;
  if (object == nullptr) return E_FAIL;
  out->reset(new (std::nothrow) Wrapper(object));
  if (!*out) {
    object->Release();
    return E_OUTOFMEMORY;
  }
  return hr;
}

// IStream's transfers with the count moved as 32 bits (0 when none was).
inline HRESULT ReadStream(IStream* stream, void* data, std::uint32_t size, std::uint32_t* moved) {
  ULONG n = 0;
  const HRESULT hr = stream->Read(data, size, &n);
  *moved = n;
  return hr;
}

inline HRESULT WriteStream(IStream* stream, const void* data, std::uint32_t size, std::uint32_t* moved) {
  ULONG n = 0;
  const HRESULT hr = stream->Write(data, size, &n);
  *moved = n;
  return hr;
}

// The next element's name (empty for an element without one): S_OK,
// S_FALSE after the last element, or the enumeration's failure.
inline HRESULT NextElementName(IEnumSTATSTG* elements, std::u16string* name) {
  STATSTG stat = {};
  ULONG fetched = 0;
  const HRESULT hr = elements->Next(1, &stat, &fetched);
  if (hr != S_OK || fetched != 1) return FAILED(hr) ? hr : S_FALSE;
  name->clear();
  if (stat.pwcsName) {
    name->assign(reinterpret_cast<const char16_t*>(stat.pwcsName));
    CoTaskMemFree(stat.pwcsName);
  }
  return S_OK;
}

}  // namespace qwin
