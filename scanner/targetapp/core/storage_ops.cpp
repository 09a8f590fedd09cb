// Open-or-create and the record and extra-data streams of a target storage.
#include "scanner/targetapp/core/storage_ops.h"

#include <cstring>

#include "scanner/targetapp/core/record.h"

namespace targetapp {
namespace {

// Moves records and their extra data between memory and the named streams of a storage. Reads go
// through ReadUpTo, which reports a short count as success, so each caller decides what a stream
// that ends early means. Writes reuse an existing stream where it opens, and put the record down
// before its extra data.
const Name kBaseInfo = u"BaseInfo";
const Name kExternData = u"ExternData";

HResult OpenOrCreateStream(Storage& parent, const Name& name, std::unique_ptr<Stream>* out) {
  HResult hr = parent.OpenStream(name, kModeReadWrite, out);
  // An opened stream keeps its old length, so after a shorter write the earlier tail remains
  // behind the new bytes.
  if (!Failed(hr)) return hr;
  return parent.CreateStream(name, kModeCreate, out);
}

// Reads up to `size` bytes, as many calls as the stream needs.
HResult ReadUpTo(Stream& stream, void* buffer, std::uint32_t size, std::uint32_t* got) {
  *got = 0;
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  while (*got < size) {
    std::uint32_t moved = 0;
    HResult hr = stream.Read(bytes + *got, size - *got, &moved);
    if (Failed(hr)) return hr;
    // Zero bytes mean the end of the stream, and without this exit the loop would never finish. A
    // count above the request is not added, which keeps *got within size.
    if (moved == 0 || moved > size - *got) break;
    *got += moved;
  }
  return kOk;
}

}  // namespace

HResult OpenOrCreateStorage(Storage& parent, const Name& name, std::unique_ptr<Storage>* out) {
  HResult hr = parent.OpenStorage(name, kModeReadWrite, out);
  // Any failure to open leads here, not just a missing storage, and the create flag in kModeCreate
  // replaces a storage of that name.
  if (!Failed(hr)) return hr;
  return parent.CreateStorage(name, kModeCreate, out);
}

HResult ReadRecord(Storage& target, std::uint32_t mode, AppBaseInfo* record) {
  std::unique_ptr<Stream> stream;
  HResult hr = target.OpenStream(kBaseInfo, mode, &stream);
  if (Failed(hr)) return hr;
  std::uint8_t bytes[appcat::kBaseInfoFileSize];
  std::uint32_t got = 0;
  hr = ReadUpTo(*stream, bytes, sizeof bytes, &got);
  if (Failed(hr)) return hr;
  // Decoding checks the count before it touches the record, so a short stream leaves the caller's
  // record unchanged.
  if (!DecodeBaseInfo(bytes, got, record)) return kStgReadFault;
  return kOk;
}

HResult ReadExtraData(Storage& target, std::uint32_t mode, void* buffer, std::uint32_t size) {
  if (buffer == nullptr && size != 0) return kPointer;
  std::unique_ptr<Stream> stream;
  HResult hr = target.OpenStream(kExternData, mode, &stream);
  if (Failed(hr)) return hr;
  std::uint32_t got = 0;
  hr = ReadUpTo(*stream, buffer, size, &got);
  // After a failed read the bytes already received are discarded too. With size 100, a stream
  // ending after 60 bytes keeps those and zeroes the other 40, while a read failure zeroes all 100
  // and returns its own code.
  if (Failed(hr)) got = 0;
  if (got < size) {
    std::memset(static_cast<std::uint8_t*>(buffer) + got, 0, size - got);
    return Failed(hr) ? hr : kStgReadFault;
  }
  return kOk;
}

HResult ReadWholeStream(Storage& storage, const Name& name, void* buffer, std::uint32_t size) {
  std::unique_ptr<Stream> stream;
  HResult hr = storage.OpenStream(name, kModeRead, &stream);
  if (Failed(hr)) return hr;
  std::uint32_t got = 0;
  hr = ReadUpTo(*stream, buffer, size, &got);
  if (Failed(hr)) return hr;
  return got == size ? kOk : kStgReadFault;
}

HResult WriteAll(Stream& stream, const void* data, std::uint32_t size) {
  std::uint32_t moved = 0;
  HResult hr = stream.Write(data, size, &moved);
  if (Failed(hr)) return hr;
  // A stream may report success and still take fewer bytes, so the count is checked as well.
  return moved == size ? hr : kStgWriteFault;
}

HResult WriteRecordStreams(Storage& target, const AppBaseInfo& record) {
  std::unique_ptr<Stream> stream;
  HResult hr = OpenOrCreateStream(target, kBaseInfo, &stream);
  if (Failed(hr)) return hr;
  std::uint8_t bytes[appcat::kBaseInfoFileSize];
  EncodeBaseInfo(record, bytes);
  hr = WriteAll(*stream, bytes, sizeof bytes);
  stream.reset();
  // A null pointer ends the write here and leaves an existing ExternData stream as it is.
  if (Failed(hr) || record.pExtraData == nullptr) return hr;
  hr = OpenOrCreateStream(target, kExternData, &stream);
  if (Failed(hr)) return hr;
  return WriteAll(*stream, record.pExtraData, record.dwExtraSize);
}

}  // namespace targetapp
