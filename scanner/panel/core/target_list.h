// What every scan-to page shares: the list of catalog records a page shows
// (each with its own copy of the record's extra data), the catalog session
// of a commit, and the commit of a record as the target of job 0.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scanner/panel/core/target_records.h"
#include "shared/app_base_info.h"

namespace panel {

class CatalogLibrary;
class ScanContext;

// One listed target: the record as the catalog holds it, its extra data
// read at the fill. The record's marker is never an address here; it is
// pointed at `extra` only in a copy handed to a writer.
struct TargetEntry {
  AppBaseInfo record;
  std::vector<std::uint8_t> extra;
  bool extraLost = false;  // the record had extra data that could not be read whole
};

// The most extra data a listed record keeps (a printer's DEVMODE with its
// driver's part stays well below).
constexpr std::uint32_t kMaxExtraData = 0x20000;

class TargetAppList {
 public:
  // Appends every record of `classMask` from the open catalog: FindFirst,
  // FindNext until it fails, GetExtData after each record with extra data.
  // Ends the enumeration. The count appended.
  int Fill(CatalogLibrary& catalog, std::uint32_t classMask);
  void Append(const AppBaseInfo& record, std::vector<std::uint8_t> extra);
  void Clear() { entries_.clear(); }

  int Count() const { return static_cast<int>(entries_.size()); }
  bool Empty() const { return entries_.empty(); }
  const TargetEntry* At(int position) const;
  TargetEntry* At(int position);
  // The first position whose target id is `id`, or -1.
  int FindId(std::uint16_t id) const;
  // The first position whose executable file name equals `exeName`
  // (case ignored), or -1.
  int FindExeName(const std::string& exeName) const;

 private:
  std::vector<TargetEntry> entries_;
};

// A copy of `entry.record` whose marker points at `entry.extra` (and whose
// size says its length), or carries no extra data when there is none.
AppBaseInfo WritableRecord(const TargetEntry& entry);
// The same with `extra` (size bytes) as the extra data.
AppBaseInfo WithExtraData(const AppBaseInfo& record, const void* extra, std::uint32_t size);

// The catalog library bound from the install folder and the catalog file
// open with the pages' mode; the file is closed and the library released
// when the session ends, whatever happened in between.
class CatalogSession {
 public:
  CatalogSession(ScanContext& ctx, const std::string& catalogPath);
  ~CatalogSession();
  CatalogSession(const CatalogSession&) = delete;
  CatalogSession& operator=(const CatalogSession&) = delete;

  bool Open() const { return open_; }
  CatalogLibrary& Catalog() { return catalog_; }

 private:
  ScanContext& ctx_;
  CatalogLibrary& catalog_;
  bool bound_ = false;
  bool open_ = false;
};

// `text` with ASCII letters in lower case (names compare without regard to case).
std::string LowerText(std::string text);

// Text fields the pages set: copied and cut to the field, zero-ended.
void SetField(char* field, std::size_t capacity, const std::string& text);
template <std::size_t N>
void SetField(char (&field)[N], const std::string& text) {
  SetField(field, N, text);
}
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  std::size_t n = 0;
  while (n < N && field[n] != '\0') ++n;
  return std::string(field, n);
}

// Writes `record` as the target of job 0 in the catalog at `catalogPath`
// and, on success, hands its display name to the context as the target
// name. 1 on success, 0 when the catalog could not be bound, opened or
// written.
int CommitJobTarget(ScanContext& ctx, const std::string& catalogPath, const AppBaseInfo& record);
// The same for the pages that take their record from the catalog inside
// the session: `make` fills `record` (false writes nothing and fails).
using RecordMaker = std::function<bool(CatalogLibrary& catalog, AppBaseInfo* record)>;
int CommitJobTarget(ScanContext& ctx, const std::string& catalogPath, const RecordMaker& make, AppBaseInfo* record);

// The first record of `classBit` in the open catalog, without its extra
// data (size and marker cleared); the enumeration is ended. False when
// there is none.
bool FindClassRecord(CatalogLibrary& catalog, std::uint32_t classBit, AppBaseInfo* record);

// The context's target name: inside the host program, the display name
// (cut to the field); outside it the field keeps the process's name.
void HandTargetName(ScanContext& ctx, const AppBaseInfo& record);

// Sets `target` as the target id of every job.
void SetEveryJobTarget(ScanContext& ctx, int target);

}  // namespace panel
