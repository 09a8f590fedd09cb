// OLE compound-file storages, streams and enumerations behind the store's
// Storage interface; each wrapper owns exactly one reference.
#include "printer/settings/shell/ole_storage.h"

#include <string>

#include "printer/settings/core/names.h"
#include "shared/win/compound_file.h"

namespace profstore::shell {
namespace {

// Access modes of the store's streams.
constexpr DWORD kStreamRead = STGM_READ | STGM_SHARE_EXCLUSIVE;                       // 0x10
constexpr DWORD kStreamWrite = STGM_WRITE | STGM_SHARE_EXCLUSIVE;                     // 0x11
// With STGM_CREATE an existing stream of that name is replaced; without it CreateStream would fail
// on one.
constexpr DWORD kStreamCreate = STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE;      // 0x1011

// The wrapper of `object` (whose reference it takes), null when the call
// that gave it failed or the wrapper cannot be made.
template <class Wrapper, class Base, class Interface>
std::unique_ptr<Base> Wrap(HRESULT hr, Interface* object) {
  std::unique_ptr<Base> out;
  qwin::TakeReference<Wrapper>(hr, object, &out);
  return out;
}

// Reads and writes continue at the stream's own position, which is the start after opening, so
// "from the start" holds only for the first transfer on a fresh wrapper.
class OleStream : public Stream {
 public:
  explicit OleStream(IStream* stream) : stream_(stream) {}

  bool Read(void* data, std::uint32_t size, std::uint32_t* moved) override {
    // SUCCEEDED also accepts S_FALSE, so true does not promise that all bytes arrived; the caller
    // has to compare `moved` with `size`.
    return SUCCEEDED(qwin::ReadStream(stream_.get(), data, size, moved));
  }
  bool Write(const void* data, std::uint32_t size, std::uint32_t* moved) override {
    return SUCCEEDED(qwin::WriteStream(stream_.get(), data, size, moved));
  }
  bool SetSize(std::uint32_t size) override {
    ULARGE_INTEGER s;
    // Assigning QuadPart sets the high half to zero as well; filling in only LowPart would leave
    // the rest undefined.
    s.QuadPart = size;
    return SUCCEEDED(stream_->SetSize(s));
  }

 private:
  qwin::ComRef<IStream> stream_;
};

class OleEnumeration : public Enumeration {
 public:
  explicit OleEnumeration(IEnumSTATSTG* elements) : elements_(elements) {}

  bool Next(char16_t* name, std::size_t capacity) override {
    std::u16string found;
    // Compared with S_OK on purpose: an OLE enumerator signals its end with S_FALSE, which
    // SUCCEEDED would take for another element.
    if (qwin::NextElementName(elements_.get(), &found) != S_OK) return false;
    // `capacity` counts characters. The copy is needed because `found` ends with this call.
    CopyName(name, capacity, found.c_str(), found.size());
    return true;
  }

 private:
  qwin::ComRef<IEnumSTATSTG> elements_;
};

class OleStorage : public Storage {
 public:
  explicit OleStorage(IStorage* storage) : storage_(storage) {}

  std::unique_ptr<Stream> OpenStream(const char16_t* name, bool write) override {
    IStream* stream = nullptr;
    const HRESULT hr = storage_->OpenStream(Wide(name), nullptr, write ? kStreamWrite : kStreamRead, 0, &stream);
    return Wrap<OleStream, Stream>(hr, stream);
  }
  std::unique_ptr<Stream> CreateStream(const char16_t* name) override {
    IStream* stream = nullptr;
    const HRESULT hr = storage_->CreateStream(Wide(name), kStreamCreate, 0, 0, &stream);
    return Wrap<OleStream, Stream>(hr, stream);
  }
  bool DestroyElement(const char16_t* name) override { return SUCCEEDED(storage_->DestroyElement(Wide(name))); }
  std::unique_ptr<Enumeration> Enumerate() override {
    IEnumSTATSTG* elements = nullptr;
    // Lists sub-storages as well as streams, and Next passes on only names, so callers must tell
    // elements apart by name.
    const HRESULT hr = storage_->EnumElements(0, nullptr, 0, &elements);
    return Wrap<OleEnumeration, Enumeration>(hr, elements);
  }

 private:
  qwin::ComRef<IStorage> storage_;
};

}  // namespace

// The reference is already in hand, so S_OK stands in for a call's result and only a null pointer
// or a failed wrapper gives null. OpenStore relies on this: it passes the result of OpenSub
// unchecked and tests the wrapper afterwards.
std::unique_ptr<Storage> WrapStorage(IStorage* storage) { return Wrap<OleStorage, Storage>(S_OK, storage); }

}  // namespace profstore::shell
