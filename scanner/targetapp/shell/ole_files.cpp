// IStorage, IStream and IEnumSTATSTG behind the catalog's storage interface;
// each wrapper owns exactly one reference.
#include "scanner/targetapp/shell/ole_files.h"

#include <windows.h>
#include <objbase.h>

#include "shared/win/compound_file.h"

namespace targetapp::shell {
namespace {

using qwin::TakeReference;

// Runs the catalog's storage interface over OLE structured storage. OleFiles turns an ANSI path
// into a root storage, and from that root come child storages, streams and element enumerators,
// each wrapped around its COM pointer. Calls that yield an object hand the HRESULT and the raw
// pointer together to TakeReference, which fills the caller's unique_ptr. Element names are
// already UTF-16, while paths and display names first pass through the ANSI code page.
const wchar_t* Wide(const Name& name) { return qwin::WideName(name.c_str()); }

// The IStream keeps the position, so successive reads continue where the last one ended; ReadUpTo
// relies on this.
class OleStream : public Stream {
 public:
  explicit OleStream(IStream* stream) : stream_(stream) {}

  HResult Read(void* data, std::uint32_t size, std::uint32_t* moved) override {
    return qwin::ReadStream(stream_.get(), data, size, moved);
  }
  HResult Write(const void* data, std::uint32_t size, std::uint32_t* moved) override {
    return qwin::WriteStream(stream_.get(), data, size, moved);
  }

 private:
  qwin::ComRef<IStream> stream_;
};

class OleEnum : public ElementEnum {
 public:
  explicit OleEnum(IEnumSTATSTG* elements) : elements_(elements) {}

  HResult Next(Name* name) override { return qwin::NextElementName(elements_.get(), name); }

 private:
  qwin::ComRef<IEnumSTATSTG> elements_;
};

// OLE invalidates open child storages and streams once their parent is released, so callers must
// let go of the children first.
class OleStorage : public Storage {
 public:
  explicit OleStorage(IStorage* storage) : storage_(storage) {}

  HResult OpenStorage(const Name& name, std::uint32_t mode, std::unique_ptr<Storage>* out) override {
    IStorage* child = nullptr;
    // OLE opens child elements only in exclusive share mode, which the catalog's mode constants
    // include.
    const HRESULT hr = storage_->OpenStorage(Wide(name), nullptr, mode, nullptr, 0, &child);
    return TakeReference<OleStorage>(hr, child, out);
  }
  HResult CreateStorage(const Name& name, std::uint32_t mode, std::unique_ptr<Storage>* out) override {
    IStorage* child = nullptr;
    const HRESULT hr = storage_->CreateStorage(Wide(name), mode, 0, 0, &child);
    return TakeReference<OleStorage>(hr, child, out);
  }
  HResult OpenStream(const Name& name, std::uint32_t mode, std::unique_ptr<Stream>* out) override {
    IStream* stream = nullptr;
    const HRESULT hr = storage_->OpenStream(Wide(name), nullptr, mode, 0, &stream);
    return TakeReference<OleStream>(hr, stream, out);
  }
  HResult CreateStream(const Name& name, std::uint32_t mode, std::unique_ptr<Stream>* out) override {
    IStream* stream = nullptr;
    const HRESULT hr = storage_->CreateStream(Wide(name), mode, 0, 0, &stream);
    return TakeReference<OleStream>(hr, stream, out);
  }
  // Each call yields an enumerator with its own position, so two over the same storage advance
  // independently.
  HResult EnumElements(std::unique_ptr<ElementEnum>* out) override {
    IEnumSTATSTG* elements = nullptr;
    const HRESULT hr = storage_->EnumElements(0, nullptr, 0, &elements);
    return TakeReference<OleEnum>(hr, elements, out);
  }
  // Destroying a storage removes everything inside it as well.
  HResult DestroyElement(const Name& name) override { return storage_->DestroyElement(Wide(name)); }

 private:
  qwin::ComRef<IStorage> storage_;
};

// The path in UTF-16; false when it does not convert.
bool WidePath(const char* path, std::wstring* wide) {
  // Length -1 counts the terminator, so "abc" gives 4 and even an empty path gives 1; zero
  // therefore means failure. The terminator stays in the string's size, which is harmless because
  // callers pass only c_str().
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
  return TakeReference<OleStorage>(hr, root, out);
}

HResult OleFiles::Create(const char* path, std::uint32_t mode, std::unique_ptr<Storage>* out) {
  std::wstring wide;
  if (!WidePath(path, &wide)) return STG_E_INVALIDNAME;
  IStorage* root = nullptr;
  // The create flag in the mode lets this replace an existing file; without it, an existing file
  // makes the call fail.
  const HRESULT hr = StgCreateDocfile(wide.c_str(), mode, 0, &root);
  return TakeReference<OleStorage>(hr, root, out);
}

bool OleFiles::ToName(const char* ansi, std::size_t length, Name* out) {
  out->clear();
  // MultiByteToWideChar treats a zero length as an error, so empty text is answered here as an
  // empty name.
  if (length == 0) return true;
  // With an explicit length the text needs no terminator and none is counted. A double-byte
  // character takes two bytes but usually one UTF-16 unit, so n can be below length.
  const int n = MultiByteToWideChar(CP_ACP, 0, ansi, static_cast<int>(length), nullptr, 0);
  if (n <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  if (MultiByteToWideChar(CP_ACP, 0, ansi, static_cast<int>(length), &wide[0], n) != n) return false;
  // wchar_t is 16 bits wide on Windows, so the units carry over one for one.
  out->assign(reinterpret_cast<const char16_t*>(wide.c_str()), wide.size());
  return true;
}

}  // namespace targetapp::shell
