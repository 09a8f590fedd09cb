// In-memory storage for the store's logic tests.
#include "printer/settings/tests/memory_storage.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace profstore_test {
namespace {

// Serves the store's storage interfaces from one shared MemoryState. MemoryStorage hands out
// streams and enumerations that hold the same state, and each object adds itself to liveObjects
// when built and takes itself off when destroyed, so a test can spot a leak. A stream keeps only a
// name and a position and looks its bytes up at every call. The readOnly flag is checked when a
// stream is opened or created, not at each write.
class MemoryStream : public profstore::Stream {
 public:
  MemoryStream(std::shared_ptr<MemoryState> state, std::u16string name, bool write)
      : state_(std::move(state)), name_(std::move(name)), write_(write) {
    ++state_->liveObjects;
  }
  ~MemoryStream() override { --state_->liveObjects; }

  bool Read(void* data, std::uint32_t size, std::uint32_t* moved) override {
    *moved = 0;
    // Looked up afresh on each call, because Erase may have removed the stream since it was
    // opened; a pointer kept from then would dangle.
    std::vector<std::uint8_t>* bytes = state_->Find(name_);
    if (!bytes || write_) return false;
    // The inner min keeps the unsigned subtraction from wrapping when another stream has shrunk
    // the bytes: position 10 in 4 bytes gives 4 - 4 = 0. Reading at the end therefore succeeds
    // with 0 bytes moved.
    std::size_t n = std::min<std::size_t>(size, bytes->size() - std::min(position_, bytes->size()));
    if (n) std::memcpy(data, bytes->data() + position_, n);
    position_ += n;
    *moved = static_cast<std::uint32_t>(n);
    return true;
  }

  bool Write(const void* data, std::uint32_t size, std::uint32_t* moved) override {
    *moved = 0;
    std::vector<std::uint8_t>* bytes = state_->Find(name_);
    if (!bytes || !write_) return false;
    std::uint32_t n = size;
    // A limited write still returns true; the caller can notice it only by comparing *moved with
    // size.
    if (name_ == state_->shortWrite) n = std::min(n, state_->writeLimit);
    // The stream only grows here. Writing 10 bytes at the start of a 600-byte stream keeps the
    // other 590, so cutting it needs SetSize.
    if (bytes->size() < position_ + n) bytes->resize(position_ + n);
    if (n) std::memcpy(bytes->data() + position_, data, n);
    position_ += n;
    *moved = n;
    return true;
  }

  bool SetSize(std::uint32_t size) override {
    std::vector<std::uint8_t>* bytes = state_->Find(name_);
    if (!bytes || !write_) return false;
    bytes->resize(size);
    return true;
  }

 private:
  std::shared_ptr<MemoryState> state_;
  std::u16string name_;
  bool write_;
  std::size_t position_ = 0;
};

class MemoryEnumeration : public profstore::Enumeration {
 public:
  // Copying the order lets elements be created or destroyed during the enumeration without
  // disturbing next_.
  explicit MemoryEnumeration(std::shared_ptr<MemoryState> state) : state_(std::move(state)), names_(state_->order) {
    ++state_->liveObjects;
  }
  ~MemoryEnumeration() override { --state_->liveObjects; }

  bool Next(char16_t* name, std::size_t capacity) override {
    if (next_ >= names_.size()) return false;
    const std::u16string& n = names_[next_++];
    // A long name is cut to leave room for the terminator, so capacity must be at least 1.
    std::size_t len = std::min(n.size(), capacity - 1);
    std::copy_n(n.data(), len, name);
    name[len] = 0;
    return true;
  }

 private:
  std::shared_ptr<MemoryState> state_;
  std::vector<std::u16string> names_;
  std::size_t next_ = 0;
};

}  // namespace

std::vector<std::uint8_t>* MemoryState::Find(const std::u16string& name) {
  auto it = streams.find(name);
  return it == streams.end() ? nullptr : &it->second;
}

void MemoryState::Put(const std::u16string& name, std::vector<std::uint8_t> bytes) {
  // Replacing a stream keeps its place in the order, and no name is listed twice.
  if (!Has(name)) order.push_back(name);
  streams[name] = std::move(bytes);
}

bool MemoryState::Erase(const std::u16string& name) {
  if (!streams.erase(name)) return false;
  order.erase(std::find(order.begin(), order.end(), name));
  return true;
}

MemoryStorage::MemoryStorage(std::shared_ptr<MemoryState> state) : state_(std::move(state)) { ++state_->liveObjects; }

MemoryStorage::~MemoryStorage() { --state_->liveObjects; }

std::unique_ptr<profstore::Stream> MemoryStorage::OpenStream(const char16_t* name, bool write) {
  if (!state_->Has(name) || (write && state_->readOnly)) return nullptr;
  return std::make_unique<MemoryStream>(state_, name, write);
}

std::unique_ptr<profstore::Stream> MemoryStorage::CreateStream(const char16_t* name) {
  if (state_->readOnly || name == state_->failCreate) return nullptr;
  // Creating over an existing name empties that stream.
  state_->Put(name, {});
  return std::make_unique<MemoryStream>(state_, name, true);
}

bool MemoryStorage::DestroyElement(const char16_t* name) {
  return !state_->readOnly && state_->Erase(name);
}

std::unique_ptr<profstore::Enumeration> MemoryStorage::Enumerate() {
  return std::make_unique<MemoryEnumeration>(state_);
}

std::vector<std::uint8_t> NameBytes(const std::u16string& name, std::size_t bytes) {
  std::vector<std::uint8_t> out(bytes, 0);
  // A character goes in only if both its bytes fit, low byte first; a name that fills the buffer
  // gets no terminator.
  for (std::size_t i = 0; i < name.size() && 2 * i + 1 < bytes; ++i) {
    out[2 * i] = static_cast<std::uint8_t>(name[i]);
    out[2 * i + 1] = static_cast<std::uint8_t>(name[i] >> 8);
  }
  return out;
}

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(seed + i * 31);
  return out;
}

std::unique_ptr<profstore::StoreHandle> MakeHandle(const std::shared_ptr<MemoryState>& state) {
  auto handle = std::make_unique<profstore::StoreHandle>();
  // Both storages see the same elements, so a test can look in the state directly for whatever the
  // store wrote.
  handle->root = std::make_unique<MemoryStorage>(state);
  handle->sub = std::make_unique<MemoryStorage>(state);
  return handle;
}

}  // namespace profstore_test
