// The fakes of the panel's environment.
#include "scanner/panel/tests/fake_environment.h"

#include <cstdlib>
#include <cstring>

namespace panel_test {
namespace {

// Serves the panel's files from maps in memory, its libraries from tables of names, and the
// library calls from functions that only record. An opened file works directly on its map inside
// MemoryFiles, so a write shows at once to other readers. The library functions store their
// arguments in the one record behind Calls() and take configurable results from it, so a test sets
// results before the call and reads arguments after it. That record lives as long as the process,
// and its counts and values carry over between tests unless they are reset.
class MemoryStreamFile : public panel::StreamFile {
 public:
  MemoryStreamFile(MemoryFiles& owner, StreamMap& streams, bool writable)
      : owner_(owner), streams_(streams), writable_(writable) {}

  panel::HResult ReadStream(const std::string& name, std::size_t limit, std::vector<std::uint8_t>* bytes) override {
    auto it = streams_.find(name);
    if (it == streams_.end()) return panel::kStgFileNotFound;
    // One byte past the limit is handed out so that a caller can tell a stream that is too long:
    // with limit 4, a 10-byte stream gives 5 bytes.
    const std::size_t n = std::min(it->second.size(), limit + 1);
    bytes->assign(it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(n));
    return panel::kOk;
  }
  panel::HResult WriteStream(const std::string& name, const std::uint8_t* data, std::size_t size) override {
    if (!writable_) return panel::kFail;
    // The count is shared by all files of the owner and starts at 1, so the default writeFailsAt
    // of 0 matches no write. Only the one matching write fails, and it leaves the old stream as it
    // was.
    if (++owner_.writes == owner_.writeFailsAt) return panel::kStgWriteFault;
    streams_[name].assign(data, data + size);
    return panel::kOk;
  }
  // Nothing is left to do, as each write has already reached the map.
  panel::HResult Commit() override { return panel::kOk; }

 private:
  MemoryFiles& owner_;
  // Refers into the owner's map: adding other files leaves it valid, but removing or renaming this
  // file ends its use.
  StreamMap& streams_;
  bool writable_;
};

// Functions of the fake libraries: the table set handle is any non-null
// address, the catalog handle another.
int gTableSet;
int gCatalog;

ToneGridHandle Q_STDCALL FakeNewToneGrid(ToneGridHandle* out, std::int32_t depth) {
  Calls().newToneGridDepth = depth;
  *out = reinterpret_cast<ToneGridHandle>(&gTableSet);
  return *out;
}
std::int32_t Q_STDCALL FakeFreeToneGrid(ToneGridHandle) {
  ++Calls().freed;
  return 0;
}
std::int32_t Q_STDCALL FakeReadTable(ToneGridHandle, const char* a, const char* b) {
  Calls().readTable1 = a;
  Calls().readTable2 = b;
  return Calls().readResult;
}
std::int32_t Q_STDCALL FakeReadTableEx(ToneGridHandle, std::int32_t kinds, const char* folder, const char* base) {
  Calls().readTableExKinds = kinds;
  Calls().readTableExFolder = folder;
  Calls().readTableExBase = base;
  return Calls().readResult;
}
std::int32_t Q_STDCALL FakeCombineOneTable(ToneGridHandle, std::int32_t chain) {
  Calls().lastChain = chain;
  return 7;
}
targetapp::api::Result FakeNewTargetApp(targetapp::api::Handle* h) {
  ++Calls().catalogsMade;
  *h = &gCatalog;
  return 0;
}
targetapp::api::Result FakeFreeTargetApp(targetapp::api::Handle* h) {
  ++Calls().catalogsFreed;
  *h = nullptr;
  return 0;
}
targetapp::api::Result FakeCloseFile(targetapp::api::Handle) { return 0; }
targetapp::api::Result FakeOpenApFile(targetapp::api::Handle, const char* path, std::uint32_t mode) {
  Calls().catalogPath = path;
  Calls().catalogMode = mode;
  return Calls().catalogResult;
}
targetapp::api::Result FakeWriteJobApCat(targetapp::api::Handle, const void* record) {
  // Copied whole, so the test can read the record after the caller's own is gone.
  std::memcpy(&Calls().jobCatalog, record, sizeof(Calls().jobCatalog));
  return 0;
}
// Tables read out: every entry of every channel holds the id's low byte.
std::int32_t Q_STDCALL FakeGetTable(ToneGridHandle, std::uint8_t* buffer, std::int32_t bits, std::uint32_t id) {
  Calls().tableIds.push_back(id);
  // The fill byte is bits 12 to 19 of the id: 0x3000 fills with 3. The buffer must hold 4 << bits
  // bytes, 1024 for 8 bits.
  std::memset(buffer, static_cast<int>(id >> 12 & 0xFF), 4u << bits);
  return 0;
}
std::int32_t Q_STDCALL FakeGetTableW(ToneGridHandle, std::uint16_t* buffer, std::int32_t bits, std::uint32_t id) {
  Calls().tableIds.push_back(id | 0x80000000u);
  // One ramp runs over all four channels and wraps at 65536: for 10 bits it ends at 4095.
  for (std::uint32_t i = 0; i < 4u << bits; ++i) buffer[i] = static_cast<std::uint16_t>(i);
  return 0;
}

// Reached through pointers of other signatures, which does not matter because it never returns.
void NeverCalled() { std::abort(); }

// The signature is lost here, so the caller must cast back to the exact type before calling.
template <class Fn>
panel::AnyProc Any(Fn fn) {
  return reinterpret_cast<panel::AnyProc>(fn);
}

}  // namespace

FakeCalls& Calls() {
  static FakeCalls calls;
  return calls;
}

bool FakeFacts::InstallPathValue(std::string* value) {
  if (!hasPath) return false;
  *value = pathValue;
  return true;
}

bool FakeFacts::PersonalFolder(std::string* folder) {
  if (!hasPersonal) return false;
  *folder = personal;
  return true;
}

panel::HResult MemoryFiles::Open(const std::string& path, Access access, std::unique_ptr<panel::StreamFile>* out) {
  auto it = files.find(path);
  if (it == files.end()) return panel::kStgFileNotFound;
  if (lockedFiles.count(path)) return panel::kFail;
  out->reset(new MemoryStreamFile(*this, it->second, access == kReadWrite));
  return panel::kOk;
}

// The lock is tested first, so a locked file keeps its streams, while an existing unlocked one is
// emptied at once, before any commit.
panel::HResult MemoryFiles::Create(const std::string& path, std::unique_ptr<panel::StreamFile>* out) {
  if (lockedFiles.count(path)) return panel::kFail;
  StreamMap& streams = files[path];
  streams.clear();
  out->reset(new MemoryStreamFile(*this, streams, true));
  return panel::kOk;
}

// Overwrites an existing target; only the target's lock counts, not the source's.
bool MemoryFiles::Replace(const std::string& from, const std::string& to) {
  auto it = files.find(from);
  if (it == files.end() || lockedFiles.count(to)) return false;
  files[to] = it->second;
  files.erase(from);
  return true;
}

// Failed paths are recorded too, so tests can check the search order. The handle is the address of
// the map's entry and holds while that entry stays.
void* FakeLoader::Load(const std::string& path) {
  tried.push_back(path);
  auto it = libraries.find(path);
  if (it == libraries.end()) return nullptr;
  ++loaded;
  return &it->second;
}

// A name in missing wins over procs. An unknown name still resolves, so a whole table of functions
// can be bound with only a few of them supplied.
panel::AnyProc FakeLoader::Lookup(void* module, const char* name) {
  const FakeLibrary& library = *static_cast<FakeLibrary*>(module);
  if (library.missing.count(name)) return nullptr;
  auto it = library.procs.find(name);
  return it != library.procs.end() ? it->second : &NeverCalled;
}

int FakeLoader::Release(void*) {
  --loaded;
  return 1;
}

FakeLibrary ToneGridLibrary() {
  FakeLibrary library;
  library.procs = {{"NewToneGrid", Any(&FakeNewToneGrid)},
                   {"FreeToneGrid", Any(&FakeFreeToneGrid)},
                   {"ReadTable", Any(&FakeReadTable)},
                   {"ReadTableEx", Any(&FakeReadTableEx)},
                   {"CombineOneTable", Any(&FakeCombineOneTable)},
                   {"GetTable", Any(&FakeGetTable)},
                   {"GetTableW", Any(&FakeGetTableW)}};
  return library;
}

FakeLibrary TargetAppLibrary() {
  FakeLibrary library;
  library.procs = {{"NewTargetApp", Any(&FakeNewTargetApp)},
                   {"FreeTargetApp", Any(&FakeFreeTargetApp)},
                   {"CloseFile", Any(&FakeCloseFile)},
                   {"OpenApFile", Any(&FakeOpenApFile)},
                   {"WriteJobApCat", Any(&FakeWriteJobApCat)}};
  return library;
}

}  // namespace panel_test
