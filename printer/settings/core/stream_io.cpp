// Stream reads and writes of the store over the Storage interface.
#include "printer/settings/core/stream_io.h"

namespace profstore {
namespace {

// Moves whole records between memory and named streams, opening a stream for each call and
// releasing it on return. The writers differ in whether they open, create or replace the stream,
// and all end in WriteAll, where the rule decides if a short count fails and if old bytes beyond
// the record are cut off.
bool WriteAll(Stream& stream, const void* data, std::uint32_t size, WriteRule rule) {
  std::uint32_t moved = 0;
  if (!stream.Write(data, size, &moved)) return false;
  if (rule == WriteRule::kReported) return true;
  if (moved != size) return false;
  return rule != WriteRule::kExactTruncate || stream.SetSize(size);
}

}  // namespace

// A longer stream passes too, since no more than size bytes are asked for.
bool ReadExact(Storage& storage, const char16_t* name, void* data, std::uint32_t size) {
  std::uint32_t moved = 0;
  return ReadSome(storage, name, data, size, &moved) && moved == size;
}

bool ReadSome(Storage& storage, const char16_t* name, void* data, std::uint32_t size, std::uint32_t* moved) {
  *moved = 0;
  std::unique_ptr<Stream> stream = storage.OpenStream(name, false);
  return stream && stream->Read(data, size, moved) && *moved <= size;
}

// Opening is tried first because creating replaces the stream.
bool WriteStream(Storage& storage, const char16_t* name, const void* data, std::uint32_t size, WriteRule rule) {
  std::unique_ptr<Stream> stream = storage.OpenStream(name, true);
  if (!stream) stream = storage.CreateStream(name);
  return stream && WriteAll(*stream, data, size, rule);
}

// A missing stream is a failure here, not a reason to create one.
bool RewriteStream(Storage& storage, const char16_t* name, const void* data, std::uint32_t size) {
  std::unique_ptr<Stream> stream = storage.OpenStream(name, true);
  return stream && WriteAll(*stream, data, size, WriteRule::kExact);
}

// Failure may leave the new stream behind; AddEntry destroys it.
bool CreateStream(Storage& storage, const char16_t* name, const void* data, std::uint32_t size) {
  std::unique_ptr<Stream> stream = storage.CreateStream(name);
  return stream && WriteAll(*stream, data, size, WriteRule::kExact);
}

bool StreamExists(Storage& storage, const char16_t* name) { return storage.OpenStream(name, false) != nullptr; }

}  // namespace profstore
