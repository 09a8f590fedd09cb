// In-memory compound files: storages, streams and enumerators over a tree
// of nodes, with the access and sharing rules the catalog meets on Windows.
#include "scanner/targetapp/tests/memory_files.h"

#include <algorithm>
#include <cstring>

namespace targetapp_test {
namespace {

using targetapp::HResult;
using targetapp::Name;

// Serves compound files from a tree of nodes. MemoryFiles finds or makes a root and wraps it in a
// MemStorage, which hands out further storages, streams and enumerators sharing one MemoryState.
// These objects derive from Live, which keeps the count of live objects and marks a storage's or
// stream's node as open while the object exists; later opens check that mark to refuse sharing.
// Write access follows the mode an object was opened with, and a read-only storage gives out no
// writable child.
constexpr std::size_t kMaxNameChars = 31;  // element names of the compound-file format

// Any access bit counts as write access; a mode with none of them is read-only.
bool Writable(std::uint32_t mode) { return (mode & targetapp::kAccessMask) != 0; }

// Counts itself among the state's live objects and holds its node open.
class Live {
 public:
  // The open mark is a flag, not a count. That is enough because the open and create paths refuse
  // a node already open, so two Live objects never hold the same one. Enumerators pass a null node
  // and are counted without marking anything.
  Live(std::shared_ptr<MemoryState> state, std::shared_ptr<Node> node) : state_(std::move(state)), node_(std::move(node)) {
    ++state_->liveObjects;
    if (node_) node_->open = true;
  }
  ~Live() {
    --state_->liveObjects;
    if (node_) node_->open = false;
  }
  Live(const Live&) = delete;
  Live& operator=(const Live&) = delete;

 protected:
  std::shared_ptr<MemoryState> state_;
  std::shared_ptr<Node> node_;
};

class MemStream : public targetapp::Stream, Live {
 public:
  MemStream(std::shared_ptr<MemoryState> state, std::shared_ptr<Node> node, std::uint32_t mode)
      : Live(std::move(state), std::move(node)), mode_(mode) {}
  HResult Read(void* data, std::uint32_t size, std::uint32_t* moved) override {
    // Guards the unsigned subtraction when the position is at or past the end. A short read still
    // returns kOk: at position 8 of 10 bytes, a request for 4 moves 2, and the caller has to look
    // at *moved.
    const std::size_t have = node_->bytes.size() > pos_ ? node_->bytes.size() - pos_ : 0;
    *moved = static_cast<std::uint32_t>(std::min<std::size_t>(size, have));
    if (*moved) std::memcpy(data, node_->bytes.data() + pos_, *moved);
    pos_ += *moved;
    return targetapp::kOk;
  }
  HResult Write(const void* data, std::uint32_t size, std::uint32_t* moved) override {
    *moved = 0;
    if (!Writable(mode_)) return targetapp::kStgAccessDenied;
    std::uint32_t n = size;
    // An injected short write also reports kOk: with writeLimit 3, a write of 10 bytes moves 3.
    // Callers notice it only through *moved.
    if (state_->writeLimit && n > state_->writeLimit) n = state_->writeLimit;
    // The stream grows but never shrinks here, so overwriting its start keeps the old tail.
    if (node_->bytes.size() < pos_ + n) node_->bytes.resize(pos_ + n);
    if (n) std::memcpy(node_->bytes.data() + pos_, data, n);
    pos_ += n;
    *moved = n;
    return targetapp::kOk;
  }

 private:
  std::uint32_t mode_;
  std::size_t pos_ = 0;
};

class MemEnum : public targetapp::ElementEnum, Live {
 public:
  // The names are a copy taken when the enumerator is made, so adding or destroying elements
  // during the walk does not disturb it.
  MemEnum(std::shared_ptr<MemoryState> state, std::vector<Name> names)
      : Live(std::move(state), nullptr), names_(std::move(names)) {}
  HResult Next(Name* name) override {
    if (next_ >= names_.size()) return targetapp::kFalse;
    *name = names_[next_++];
    return targetapp::kOk;
  }

 private:
  std::vector<Name> names_;
  std::size_t next_ = 0;
};

class MemStorage : public targetapp::Storage, Live {
 public:
  MemStorage(std::shared_ptr<MemoryState> state, std::shared_ptr<Node> node, std::uint32_t mode, Name name)
      : Live(std::move(state), std::move(node)), mode_(mode), name_(std::move(name)) {}

  HResult OpenStorage(const Name& name, std::uint32_t mode, std::unique_ptr<targetapp::Storage>* out) override {
    std::shared_ptr<Node> child;
    HResult hr = OpenChild(name, mode, true, &child);
    if (hr == targetapp::kOk) out->reset(new MemStorage(state_, child, mode, name));
    return hr;
  }
  HResult CreateStorage(const Name& name, std::uint32_t mode, std::unique_ptr<targetapp::Storage>* out) override {
    std::shared_ptr<Node> child;
    HResult hr = CreateChild(name, mode, true, &child);
    if (hr == targetapp::kOk) out->reset(new MemStorage(state_, child, mode, name));
    return hr;
  }
  HResult OpenStream(const Name& name, std::uint32_t mode, std::unique_ptr<targetapp::Stream>* out) override {
    std::shared_ptr<Node> child;
    HResult hr = OpenChild(name, mode, false, &child);
    if (hr == targetapp::kOk) out->reset(new MemStream(state_, child, mode));
    return hr;
  }
  HResult CreateStream(const Name& name, std::uint32_t mode, std::unique_ptr<targetapp::Stream>* out) override {
    std::shared_ptr<Node> child;
    HResult hr = CreateChild(name, mode, false, &child);
    if (hr == targetapp::kOk) out->reset(new MemStream(state_, child, mode));
    return hr;
  }
  HResult EnumElements(std::unique_ptr<targetapp::ElementEnum>* out) override {
    // A root storage has an empty name, and an empty failEnum means no failure, so this can hit
    // nested storages but not a root.
    if (!state_->failEnum.empty() && state_->failEnum == name_) return targetapp::kFail;
    std::vector<Name> names;
    for (const auto& child : node_->children) names.push_back(child.first);
    out->reset(new MemEnum(state_, std::move(names)));
    return targetapp::kOk;
  }
  HResult DestroyElement(const Name& name) override {
    if (!Writable(mode_)) return targetapp::kStgAccessDenied;
    auto& c = node_->children;
    auto it = std::find_if(c.begin(), c.end(), [&](const auto& e) { return e.first == name; });
    if (it == c.end()) return targetapp::kStgFileNotFound;
    c.erase(it);
    return targetapp::kOk;
  }

 private:
  HResult OpenChild(const Name& name, std::uint32_t mode, bool storage, std::shared_ptr<Node>* child) {
    // Access is checked before the name is looked up: a writable open in a read-only storage gives
    // kStgAccessDenied even when the element does not exist.
    if (Writable(mode) && !Writable(mode_)) return targetapp::kStgAccessDenied;
    for (const auto& e : node_->children) {
      if (e.first != name) continue;
      // An element of the other kind is reported as missing, not as a separate error.
      if (e.second->storage != storage) return targetapp::kStgFileNotFound;
      if (e.second->open) return targetapp::kStgAccessDenied;
      *child = e.second;
      return targetapp::kOk;
    }
    return targetapp::kStgFileNotFound;
  }
  HResult CreateChild(const Name& name, std::uint32_t mode, bool storage, std::shared_ptr<Node>* child) {
    if (!Writable(mode_)) return targetapp::kStgAccessDenied;
    if (name.empty() || name.size() > kMaxNameChars) return targetapp::kStgInvalidName;
    Node* existing = node_->Child(name);
    if (existing && !(mode & targetapp::kCreateFlag)) return targetapp::kStgFileExists;
    // The create flag replaces an existing element of either kind, but not while an object holds
    // it open.
    if (existing && existing->open) return targetapp::kStgAccessDenied;
    Node& made = storage ? node_->PutStorage(name) : node_->PutStream(name, {});
    // The Put methods return a plain reference, while the new object needs shared ownership of the
    // node, so the owning pointer is found by address.
    for (const auto& e : node_->children) {
      if (&*e.second == &made) *child = e.second;
    }
    return targetapp::kOk;
  }

  std::uint32_t mode_;
  Name name_;
};

}  // namespace

Name Wide(const std::string& text) {
  Name name;
  // Going through unsigned char keeps high bytes from being sign-extended: 0xE9 becomes 0x00E9,
  // not 0xFFE9.
  for (char c : text) name.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return name;
}

Node* Node::Child(const Name& name) {
  for (auto& e : children) {
    if (e.first == name) return e.second.get();
  }
  return nullptr;
}

Node& Node::PutStorage(const Name& name) {
  auto node = std::make_shared<Node>();
  for (auto& e : children) {
    // A replaced element keeps its place in the creation order but gets a fresh, empty node.
    // References to the old node must not be used afterwards unless something else still owns it.
    if (e.first == name) return *(e.second = node);
  }
  children.emplace_back(name, node);
  return *node;
}

Node& Node::PutStream(const Name& name, std::vector<std::uint8_t> bytes) {
  Node& node = PutStorage(name);
  // PutStorage does the inserting or replacing; the new node is then turned into a stream.
  node.storage = false;
  node.bytes = std::move(bytes);
  return node;
}

Node& MemoryFiles::File(const std::string& path) {
  auto& file = state_->files[path];
  if (!file) file = std::make_shared<Node>();
  return *file;
}

HResult MemoryFiles::Open(const char* path, std::uint32_t mode, std::unique_ptr<targetapp::Storage>* out) {
  // Structured storage refuses the create flag when opening.
  if (mode & targetapp::kCreateFlag) return targetapp::kStgInvalidFlag;
  auto it = state_->files.find(path);
  if (it == state_->files.end()) return targetapp::kStgFileNotFound;
  if (it->second->open) return targetapp::kStgShareViolation;
  out->reset(new MemStorage(state_, it->second, mode, Name()));
  return targetapp::kOk;
}

HResult MemoryFiles::Create(const char* path, std::uint32_t mode, std::unique_ptr<targetapp::Storage>* out) {
  auto it = state_->files.find(path);
  if (it != state_->files.end()) {
    if (!(mode & targetapp::kCreateFlag)) return targetapp::kStgFileExists;
    if (it->second->open) return targetapp::kStgShareViolation;
  }
  auto node = std::make_shared<Node>();
  // Replacing a file swaps in a new root, so a reference taken earlier from File() no longer
  // refers to this file's content. Fetch it again after a create.
  state_->files[path] = node;
  out->reset(new MemStorage(state_, node, mode, Name()));
  return targetapp::kOk;
}

bool MemoryFiles::ToName(const char* ansi, std::size_t length, Name* out) {
  *out = Wide(std::string(ansi, length));
  return true;
}

}  // namespace targetapp_test
