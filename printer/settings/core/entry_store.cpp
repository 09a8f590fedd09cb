// Watermark and background entries: lookup by name, numbering, enumeration.
#include "printer/settings/core/entry_store.h"

#include <cstring>
#include <iterator>

#include "printer/settings/core/names.h"
#include "printer/settings/core/stream_io.h"
#include "printer/settings/store_records.h"

namespace profstore {
namespace {

// Keeps named records as numbered pairs of streams and finds them again by walking the storage. A
// lookup by name enumerates the elements, keeps those that parse as an index stream and compares
// the name stored inside; the number found then leads to the content stream. Storing by name
// rewrites the first match or takes a fresh number based on the LastIndex counter. FindNextEntry
// and the name lookups share the one enumeration held by the handle, so a name lookup between two
// FindNextEntry calls makes the second start again from the first element.
constexpr std::uint32_t kLastNumber = kEntryNumberLimit - 1;
// "Index%d" may be read as up to twice the size it is written with.
constexpr std::uint32_t kNameReadBytes = 2 * kEntryNameBytes;

// Builds both stream names from one number, so 12 gives Index12 and Content12 and the two halves
// of an entry stay paired.
struct Numbered {
  char16_t index[kStreamNameChars];
  char16_t content[kStreamNameChars];
  explicit Numbered(std::uint32_t number) {
    FormatNumberedName(index, kIndexPrefix, number);
    FormatNumberedName(content, kContentPrefix, number);
  }
};

// The upper bits are dropped before the check: 65537 becomes 1 and passes, while 75536 becomes
// 10000 and is refused. Zero passes here, although the enumeration does not yield it.
bool NumberInRange(std::uint32_t number, std::uint32_t* low16) {
  *low16 = number & 0xFFFF;
  return *low16 < kEntryNumberLimit;
}

// One enumeration step: the next element that is an entry, its name and its
// number. Elements whose name stream cannot be read whole are no entries.
bool NextEntry(StoreHandle& handle, char16_t (&name)[kEntryNameChars], std::uint32_t* number) {
  // The enumeration starts on first use and stays in the handle, so each call goes on where the
  // previous one stopped.
  if (!handle.enumeration) handle.enumeration = handle.sub->Enumerate();
  if (!handle.enumeration) return false;
  char16_t element[64];
  while (handle.enumeration->Next(element, std::size(element))) {
    std::uint32_t n = 0;
    if (!ParseNumberedName(element, kIndexPrefix, &n)) continue;
    char16_t stored[kEntryNameChars];
    if (!ReadExact(*handle.sub, element, stored, kEntryNameBytes)) continue;
    // The stored characters may fill the field without a terminator; CopyName cuts them to fit and
    // adds one.
    CopyName(name, kEntryNameChars, stored, kEntryNameChars);
    *number = n;
    return true;
  }
  return false;
}

// Enumerates from the start to the first entry of that name; the handle's
// enumeration ends either way.
bool FindByName(StoreHandle& handle, const char16_t* name, std::uint32_t* number) {
  // A walk left half done would hide the entries it has already passed.
  handle.enumeration.reset();
  char16_t found[kEntryNameChars];
  std::uint32_t n = 0;
  bool match = false;
  while (!match && NextEntry(handle, found, &n)) match = NameEquals(name, found, kEntryNameChars);
  // Released before the caller goes on to rewrite, add or delete streams in the same storage.
  handle.enumeration.reset();
  if (match) *number = n;
  return match;
}

// Either stream alone blocks the number, so that AddEntry does not replace a content stream left
// without its name.
bool NumberInUse(Storage& storage, std::uint32_t number) {
  Numbered names(number);
  return StreamExists(storage, names.index) || StreamExists(storage, names.content);
}

// The next number after "LastIndex" that no entry (nor a stray stream of one)
// uses, wrapping below 10000; "LastIndex" is advanced to it.
bool NewNumber(Storage& storage, std::uint32_t* number) {
  std::uint8_t last[2] = {};
  // The counter is two bytes, low byte first: 0F 27 reads as 9999. A missing or short stream
  // counts as 0, so numbering begins at 1.
  std::uint32_t start = ReadExact(storage, kLastIndexStream, last, sizeof last) ? (last[0] | last[1] << 8) : 0;
  // A counter of 41 gives 42; 9999 or anything above it starts again at 1.
  std::uint32_t n = start < kLastNumber ? start + 1 : 1;
  // 9999 tries visit each number from 1 to 9999 once, whatever the start, so a full storage ends
  // the loop instead of circling.
  for (std::uint32_t tries = 0; tries < kLastNumber; ++tries) {
    if (!NumberInUse(storage, n)) {
      const std::uint8_t value[2] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8)};
      // The counter moves on before the entry exists; if the add then fails, the number is skipped
      // until the numbering wraps round to it.
      if (!WriteStream(storage, kLastIndexStream, value, sizeof value, WriteRule::kExact)) return false;
      *number = n;
      return true;
    }
    n = n == kLastNumber ? 1 : n + 1;
  }
  return false;
}

// Adds an entry under a new number; what was created of it goes again when a
// write fails, so no entry is left without its content.
int AddEntry(Storage& storage, const char16_t* name, const void* record, std::uint32_t size) {
  std::uint32_t number = 0;
  if (!NewNumber(storage, &number)) return kStorageError;
  Numbered names(number);
  // The whole field is written whatever the name's length, because NextEntry passes over shorter
  // name streams. Zero filling keeps stray stack bytes out of the file.
  char16_t stored[kEntryNameChars] = {};
  CopyName(stored, kEntryNameChars, name, kEntryNameChars);
  if (!CreateStream(storage, names.index, stored, kEntryNameBytes)) {
    // CreateStream also fails when the stream was made but its write fell short, so the element is
    // destroyed here as well.
    storage.DestroyElement(names.index);
    return kStorageError;
  }
  if (!CreateStream(storage, names.content, record, size)) {
    storage.DestroyElement(names.content);
    storage.DestroyElement(names.index);
    return kStorageError;
  }
  return kOk;
}

// A match keeps its number and name stream, and just its content is replaced. RewriteStream does
// not create streams, so a match without a content stream gives kStorageError.
int StoreByName(StoreHandle& handle, const char16_t* name, const void* record, std::uint32_t size) {
  std::uint32_t number = 0;
  if (FindByName(handle, name, &number)) {
    return RewriteStream(*handle.sub, Numbered(number).content, record, size) ? kOk : kStorageError;
  }
  return AddEntry(*handle.sub, name, record, size);
}

int CheckRecord(StoreHandle* handle, StoreKind kind, const void* record, std::uint32_t size) {
  if (!handle) return kNoHandle;
  if (!record) return kNoBuffer;
  if (size != StoreOf(kind).entrySize) return kBadSize;
  return kOk;
}

// Reads into a local buffer first, so a failed or short read leaves the caller's record as it was.
// The size check keeps the read within that buffer.
int ReadContent(Storage& storage, std::uint32_t number, void* record, std::uint32_t size) {
  std::uint8_t content[kWaterMarkSize];
  if (size > sizeof content || !ReadExact(storage, Numbered(number).content, content, size)) return kStorageError;
  std::memcpy(record, content, size);
  return kOk;
}

}  // namespace

int GetEntry(StoreHandle* handle, StoreKind kind, const char16_t* name, void* record, std::uint32_t size) {
  int checked = CheckRecord(handle, kind, record, size);
  if (checked != kOk) return checked;
  if (!name) return kNoBuffer;
  if (!handle->sub) return kStorageError;
  std::uint32_t number = 0;
  if (!FindByName(*handle, name, &number)) return kStorageError;
  return ReadContent(*handle->sub, number, record, size);
}

int SetEntry(StoreHandle* handle, StoreKind kind, const char16_t* name, const void* record, std::uint32_t size) {
  int checked = CheckRecord(handle, kind, record, size);
  if (checked != kOk) return checked;
  if (!name) return kNoBuffer;
  // The name stream keeps 129 characters and the terminator; a longer name
  // could never be found again.
  if (NameLength(name, kEntryNameChars) >= kEntryNameChars) return kBadSize;
  if (!handle->sub) return kStorageError;
  return StoreByName(*handle, name, record, size);
}

// The narrowing to 16 bits loses nothing, since ParseNumberedName lets through numbers from 1 to
// 9999.
int IndexFromName(StoreHandle* handle, const char16_t* name, std::uint16_t* number) {
  if (!handle) return kNoHandle;
  if (!name || !number) return kNoBuffer;
  if (!handle->sub) return kStorageError;
  std::uint32_t found = 0;
  if (!FindByName(*handle, name, &found)) return kStorageError;
  *number = static_cast<std::uint16_t>(found);
  return kOk;
}

int NameFromIndex(StoreHandle* handle, char16_t* name, std::uint32_t number) {
  if (!handle) return kNoHandle;
  if (!name) return kNoBuffer;
  std::uint32_t n = 0;
  if (!NumberInRange(number, &n)) return kBadSize;
  if (!handle->sub) return kStorageError;
  // The array matches the read size exactly. A short stream leaves zeros that end the name; a full
  // one may lack a terminator, which is why CopyName is given the array's length.
  char16_t stored[kNameReadBytes / 2] = {};
  std::uint32_t moved = 0;
  if (!ReadSome(*handle->sub, Numbered(n).index, stored, kNameReadBytes, &moved)) return kStorageError;
  CopyName(name, kEntryNameChars, stored, std::size(stored));
  return kOk;
}

int GetEntryByIndex(StoreHandle* handle, StoreKind kind, std::uint32_t number, void* record, std::uint32_t size) {
  int checked = CheckRecord(handle, kind, record, size);
  if (checked != kOk) return checked;
  std::uint32_t n = 0;
  if (!NumberInRange(number, &n)) return kBadSize;
  if (!handle->sub) return kStorageError;
  return ReadContent(*handle->sub, n, record, size);
}

int SetEntryByIndex(StoreHandle* handle, StoreKind kind, std::uint32_t number, const void* record,
                    std::uint32_t size) {
  int checked = CheckRecord(handle, kind, record, size);
  if (checked != kOk) return checked;
  // NameFromIndex also checks the number's range and the sub-storage, which StoreByName uses
  // without a check of its own.
  char16_t name[kEntryNameChars];
  int named = NameFromIndex(handle, name, number);
  if (named != kOk) return named;
  return StoreByName(*handle, name, record, size);
}

int DelEntry(StoreHandle* handle, const char16_t* name) {
  if (!handle) return kNoHandle;
  if (!name) return kNoBuffer;
  if (!handle->sub) return kStorageError;
  std::uint32_t number = 0;
  if (!FindByName(*handle, name, &number)) return kStorageError;
  return DelEntryByIndex(handle, number);
}

int DelEntryByIndex(StoreHandle* handle, std::uint32_t number) {
  if (!handle) return kNoHandle;
  std::uint32_t n = 0;
  if (!NumberInRange(number, &n)) return kBadSize;
  if (!handle->sub) return kStorageError;
  Numbered names(n);
  // The name stream goes first: should the content then fail to go, the remainder is no longer
  // enumerated as an entry, and NumberInUse still keeps its number from being reused.
  if (!handle->sub->DestroyElement(names.index)) return kStorageError;
  if (!handle->sub->DestroyElement(names.content)) return kStorageError;
  return kOk;
}

// Delivers one entry per call. The end of the walk gives kStorageError, the same code as a
// failure, and the spent enumeration stays in the handle until EndFind or a name lookup drops it.
int FindNextEntry(StoreHandle* handle, StoreKind kind, char16_t* name, void* record, std::uint32_t size,
                  std::uint16_t* number) {
  int checked = CheckRecord(handle, kind, record, size);
  if (checked != kOk) return checked;
  if (!number || (kind == StoreKind::kWaterMark && !name)) return kNoBuffer;
  if (!handle->sub) return kStorageError;
  char16_t found[kEntryNameChars];
  std::uint32_t n = 0;
  // An entry whose content cannot be read (one left half-written by an
  // earlier build) is passed over, so that the entries after it still come.
  do {
    if (!NextEntry(*handle, found, &n)) return kStorageError;
  } while (ReadContent(*handle->sub, n, record, size) != kOk);
  if (kind == StoreKind::kWaterMark) CopyName(name, kEntryNameChars, found, kEntryNameChars);
  *number = static_cast<std::uint16_t>(n);
  return kOk;
}

// Calling it with no enumeration in progress also gives kOk.
int EndFind(StoreHandle* handle) {
  if (!handle) return kStorageError;
  handle->enumeration.reset();
  return kOk;
}

}  // namespace profstore
