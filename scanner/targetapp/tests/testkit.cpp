// Records and memory catalogs for the tests.
#include "scanner/targetapp/tests/testkit.h"

#include <cstring>

#include "scanner/targetapp/core/record.h"

namespace targetapp_test {

// Builds records, encodes them to bytes, and places them in a memory tree laid out like a catalog
// file. PutTarget takes the storage names from the record's class and display name and its stream
// contents from BaseInfoBytes, so both must be set beforehand.
AppBaseInfo MakeRecord(std::uint32_t classBit, const std::string& name, std::uint16_t id, const std::string& exe) {
  AppBaseInfo r = {};
  r.dwClass = classBit;
  r.wTargetId = id;
  targetapp::SetField(r.szDisplayName, sizeof r.szDisplayName, name);
  targetapp::SetField(r.szExeName, sizeof r.szExeName, exe);
  return r;
}

std::vector<std::uint8_t> BaseInfoBytes(const AppBaseInfo& record) {
  std::uint8_t bytes[appcat::kBaseInfoFileSize];
  targetapp::EncodeBaseInfo(record, bytes);
  return std::vector<std::uint8_t>(bytes, bytes + sizeof bytes);
}

void PutTarget(Node& root, AppBaseInfo record, const std::vector<std::uint8_t>& extra) {
  // Set before encoding, because the size is part of the BaseInfo bytes.
  record.dwExtraSize = static_cast<std::uint32_t>(extra.size());
  record.pExtraData = extra.empty() ? nullptr : const_cast<std::uint8_t*>(extra.data());
  Node* cls = root.Child(targetapp::ClassStorageName(record.dwClass));
  // Created only when absent, so further targets join the same class.
  if (cls == nullptr) cls = &root.PutStorage(targetapp::ClassStorageName(record.dwClass));
  Node& target = cls->PutStorage(Wide(record.szDisplayName));
  target.PutStream(u"BaseInfo", BaseInfoBytes(record));
  if (!extra.empty()) target.PutStream(u"ExternData", extra);
}

}  // namespace targetapp_test
