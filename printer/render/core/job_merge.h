// The job's settings record in three layers: the settings store's default
// record, the printer's record and the application's record, each merged
// field by field with paper sizes resolved through the store's form lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "printer/settings/store_records.h"
#include "shared/quince_devmode.h"

namespace rasterdrv {

using FormRecord = profstore::FormRecord;
using StoreConfig = profstore::ConfigRecord;

// What the merge reads from the settings store.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual bool ReadConfig(StoreConfig* config) = 0;
  // Source forms (the application's papers) or destination forms.
  virtual bool ReadForms(bool source, std::vector<FormRecord>* forms) = 0;
};

// A form's size in tenths of a millimetre.
using profstore::FormToTenthMm;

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
