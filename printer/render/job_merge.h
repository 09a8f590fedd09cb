// The job's settings record in three layers: the settings store's default
// record, the printer's record and the application's record, each merged
// field by field with paper sizes resolved through the store's form lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "shared/quince_devmode.h"

namespace rasterdrv {

// A paper form of the settings store (100 bytes in the store file).
struct FormRecord {
  std::uint16_t name[32];
  std::int32_t paper;
  std::int32_t unit;  // 1 = 0.1 mm, 2 = 0.01 inch, 3 = 1/300 inch
  std::uint8_t reserved[4];
  std::int32_t width;
  std::int32_t length;
  std::int32_t marginLeft;  // 0.1 mm
  std::int32_t marginTop;
  std::int32_t marginRight;
  std::int32_t marginBottom;
};
static_assert(sizeof(FormRecord) == 100);
static_assert(offsetof(FormRecord, paper) == 64);
static_assert(offsetof(FormRecord, width) == 76);
static_assert(offsetof(FormRecord, marginBottom) == 96);

// The store's Config record (500 bytes).
struct StoreConfig {
  QUINCEDEVMODE defaults;
  std::uint8_t reserved[88];
  std::uint32_t binCount;
  std::uint32_t resCount;
  std::uint32_t mediaCount;
  std::uint32_t srcFormCount;
  std::uint32_t dstFormCount;
};
static_assert(sizeof(StoreConfig) == 500);
static_assert(offsetof(StoreConfig, binCount) == 480);
static_assert(offsetof(StoreConfig, dstFormCount) == 496);

// What the merge reads from the settings store.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual bool ReadConfig(StoreConfig* config) = 0;
  // Source forms (the application's papers) or destination forms.
  virtual bool ReadForms(bool source, std::vector<FormRecord>* forms) = 0;
};

// A form's size in tenths of a millimetre.
std::int32_t FormToTenthMm(std::int32_t value, std::int32_t unit);

// A record as the merge sees it: its bytes and how many of them there are.
struct RecordBytes {
  const void* data;
  std::size_t size;
};

// Lays source over target: the public part for the smaller dmSize (target
// keeps its own versions and sizes), then the private parts for the smaller
// dmDriverExtra; every read is bounded by source.size. -1 when either record
// has no usable size key. target is a 220 + 172 record.
int CopyDevmodeParts(const RecordBytes& source, QUINCEDEVMODE* target);

// Merges an incoming record into the job record; paper numbers are resolved
// through the store's forms (store null: none). 0 (job unchanged) when the
// record cannot be merged.
int MergeDevmode(SettingsStore* store, const RecordBytes& incoming, QUINCEDEVMODE* job);

// All three layers. `store` null or unreadable: the job starts from the
// settings record's defaults (with a debug line) and the two other layers
// apply without the store's forms. `printer_record` and `application` may
// have data null.
void BuildJobDevmode(SettingsStore* store, const RecordBytes& printer_record, const RecordBytes& application,
                     QUINCEDEVMODE* job);

}  // namespace rasterdrv
