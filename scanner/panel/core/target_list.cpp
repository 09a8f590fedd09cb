// The scan-to pages' record list, catalog session and job-0 commit.
#include "scanner/panel/core/target_list.h"

#include <cstring>
#include <utility>

#include "scanner/panel/core/bindings.h"
#include "scanner/panel/core/scan_context.h"
#include "shared/debug_print.h"

namespace panel {
namespace {

// Reads the extra data of the record just enumerated into `entry`. The
// call is made whatever the size, so that the catalog's two enumerators
// stay on the same element.
void ReadExtra(CatalogLibrary& catalog, TargetEntry* entry) {
  // A size above kMaxExtraData is still read up to the cap, which makes the call without letting a
  // huge stored size drive the allocation.
  const std::uint32_t size = entry->record.dwExtraSize;
  const std::uint32_t taken = size < kMaxExtraData ? size : kMaxExtraData;
  std::vector<std::uint8_t> bytes(taken);
  const bool read = !Failed(catalog.GetExtData(bytes.data(), taken));
  // Only data read whole is kept. A record claiming 0x20001 bytes has 0x20000 read, so even a
  // successful call ends in the lost branch instead of storing a cut block.
  if (read && taken == size) {
    entry->extra = std::move(bytes);
    return;
  }
  // The size goes to zero to agree with the empty vector; extraLost is then the one sign that data
  // existed.
  entry->record.dwExtraSize = 0;
  entry->extraLost = true;
}

}  // namespace

int TargetAppList::Fill(CatalogLibrary& catalog, std::uint32_t classMask) {
  int added = 0;
  AppBaseInfo record = {};
  // The first failing call ends the loop, whatever its reason, and the entries gathered so far
  // stay. Entries already in the list are kept too, so a caller wanting a fresh list clears it
  // first.
  for (HResult hr = catalog.FindFirst(&record, classMask); !Failed(hr); hr = catalog.FindNext(&record)) {
    if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.size() + 10);
    entries_.push_back(TargetEntry{record, {}, false});
    // The reference is taken after push_back, which may move the elements, and is used only until
    // the next one.
    TargetEntry& entry = entries_.back();
    // Whatever another build of the catalog left in the marker, it is no
    // address of this process.
    entry.record.pExtraData = nullptr;
    // This has to come before the next FindNext, because GetExtData serves the record just
    // enumerated.
    if (entry.record.dwExtraSize != 0) ReadExtra(catalog, &entry);
    ++added;
    // Zeroed so that nothing of this record can show through in the next one.
    record = {};
  }
  catalog.EndFind();
  return added;
}

// The size is taken from the vector, so whatever size or marker the passed record carried is
// overridden.
void TargetAppList::Append(const AppBaseInfo& record, std::vector<std::uint8_t> extra) {
  TargetEntry entry{record, std::move(extra), false};
  entry.record.pExtraData = nullptr;
  entry.record.dwExtraSize = static_cast<std::uint32_t>(entry.extra.size());
  entries_.push_back(std::move(entry));
}

// The pointer goes into the vector's storage: Fill, Append or Clear can invalidate it.
const TargetEntry* TargetAppList::At(int position) const {
  return position >= 0 && position < Count() ? &entries_[static_cast<std::size_t>(position)] : nullptr;
}
TargetEntry* TargetAppList::At(int position) {
  return position >= 0 && position < Count() ? &entries_[static_cast<std::size_t>(position)] : nullptr;
}

int TargetAppList::FindId(std::uint16_t id) const {
  for (int i = 0; i < Count(); ++i)
    if (entries_[static_cast<std::size_t>(i)].record.wTargetId == id) return i;
  return -1;
}

int TargetAppList::FindExeName(const std::string& exeName) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string own = FieldText(entries_[static_cast<std::size_t>(i)].record.szExeName);
    if (LowerText(own) == LowerText(exeName)) return i;
  }
  return -1;
}

// The result borrows the entry's bytes, so the entry must outlive the copy and its extra data must
// not be resized meanwhile.
AppBaseInfo WritableRecord(const TargetEntry& entry) {
  if (entry.extra.empty()) return WithExtraData(entry.record, nullptr, 0);
  return WithExtraData(entry.record, entry.extra.data(), static_cast<std::uint32_t>(entry.extra.size()));
}

// Size and marker are kept in step: a null `extra` forces the size to 0, and a size of 0 forces
// the marker to null. The bytes are not copied.
AppBaseInfo WithExtraData(const AppBaseInfo& record, const void* extra, std::uint32_t size) {
  AppBaseInfo copy = record;
  copy.dwExtraSize = extra ? size : 0;
  copy.pExtraData = extra && size ? const_cast<void*>(extra) : nullptr;
  return copy;
}

CatalogSession::CatalogSession(ScanContext& ctx, const std::string& catalogPath)
    : ctx_(ctx), catalog_(ctx.Libraries().catalog) {
  const std::string library = ctx.GetInstallFolder() + "\\TargetApp.dll";
  // The path check comes first, so Bind is never tried with a path it refuses.
  bound_ = IsAbsolutePath(library) && catalog_.Bind(*ctx.Environment().loader, library.c_str()) != 0;
  if (!bound_) return;
  const HResult hr = catalog_.OpenApFile(catalogPath.c_str(), kTargetCatalogMode);
  open_ = !Failed(hr);
  if (!open_) dbg::DebugPrint("CatalogSession: catalog not opened, %d\n", static_cast<int>(hr));
}

// A session that bound the library but failed to open the file also passes here. The file is
// closed before the library that serves it is released.
CatalogSession::~CatalogSession() {
  if (!bound_) return;
  catalog_.CloseFile();
  catalog_.Unbind(*ctx_.Environment().loader);
}

// Bytes outside A to Z stay as they are, so the result does not depend on the locale, and accented
// letters differing in case compare as different.
std::string LowerText(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

void SetField(char* field, std::size_t capacity, const std::string& text) {
  // With a capacity of 0, `capacity - 1` below would wrap to a huge number.
  if (capacity == 0) return;
  const std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  // The whole field is zeroed first, which supplies the terminator and leaves no tail of a longer
  // old text. A 5-byte field given ".jpeg" holds ".jpe" and a zero.
  std::memset(field, 0, capacity);
  std::memcpy(field, text.data(), n);
}

int CommitJobTarget(ScanContext& ctx, const std::string& catalogPath, const AppBaseInfo& record) {
  // The other overload needs a record it may change, so it gets a copy; the maker that only
  // returns true leaves it as passed.
  AppBaseInfo written = record;
  return CommitJobTarget(ctx, catalogPath, [](CatalogLibrary&, AppBaseInfo*) { return true; }, &written);
}

int CommitJobTarget(ScanContext& ctx, const std::string& catalogPath, const RecordMaker& make, AppBaseInfo* record) {
  int written = 0;
  {
    CatalogSession session(ctx, catalogPath);
    // The order carries the conditions: `make` runs only with an open catalog, and the job is
    // written only after `make` returned true.
    written = session.Open() && make(session.Catalog(), record) &&
              !Failed(session.Catalog().SetJobTargetApp(record, 0));
  }
  if (!written) return 0;
  // The session's block has ended by now, so the catalog is closed before the context gets the
  // name. `record` holds what `make` filled in.
  HandTargetName(ctx, *record);
  return 1;
}

bool FindClassRecord(CatalogLibrary& catalog, std::uint32_t classBit, AppBaseInfo* record) {
  *record = {};
  const bool found = !Failed(catalog.FindFirst(record, classBit));
  // Ended after a failed FindFirst as well, as in Fill.
  catalog.EndFind();
  record->pExtraData = nullptr;
  record->dwExtraSize = 0;
  return found;
}

void HandTargetName(ScanContext& ctx, const AppBaseInfo& record) {
  if (ctx.InsideHost()) ctx.SetHostFileName(FieldText(record.szDisplayName));
}

void SetEveryJobTarget(ScanContext& ctx, int target) { ctx.SetJobTarget(target, -1, 1); }

}  // namespace panel
