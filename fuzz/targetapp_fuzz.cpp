// Fuzz target of TargetApp's readers: any bytes as the "BaseInfo",
// "ExternData" and "Catalog" streams of a catalog, read through the
// enumeration, the single-target and job readers, and the installed-target
// search.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "scanner/targetapp/core/catalog.h"
#include "scanner/targetapp/core/record.h"
#include "scanner/targetapp/tests/fake_sources.h"
#include "scanner/targetapp/tests/testkit.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace targetapp;
using targetapp_test::Node;

// A caller's buffer for extra data: callers size it by the record, within reason.
constexpr std::uint32_t kMaxBuffer = 1 << 16;

struct Streams {
  std::vector<std::uint8_t> baseInfo, externData, catalog;
  bool dropExtern = false;
};

// The input: a flag byte, the ExternData length, the Catalog length, the
// offset of the record bytes, then the bytes. Unless flag 1 asks for the
// raw bytes alone, "BaseInfo" is a whole record with the bytes laid over
// it, so that small inputs reach every field.
Streams Split(const std::uint8_t* data, std::size_t size) {
  Streams s;
  if (size < 4) return s;
  const std::uint8_t flags = data[0];
  const std::uint8_t* body = data + 4;
  std::size_t rest = size - 4;
  const std::size_t externLength = std::min<std::size_t>(data[1] * 4u, rest);
  s.externData.assign(body + rest - externLength, body + rest);
  rest -= externLength;
  const std::size_t catalogLength = std::min<std::size_t>(data[2] % 8u, rest);
  s.catalog.assign(body + rest - catalogLength, body + rest);
  rest -= catalogLength;
  if (flags & 1) {
    s.baseInfo.assign(body, body + rest);
  } else {
    s.baseInfo = targetapp_test::BaseInfoBytes(targetapp_test::MakeRecord(0x2, "Target", 4002, "x.exe"));
    const std::size_t at = (data[3] * 5u) % s.baseInfo.size();
    std::copy_n(body, std::min(rest, s.baseInfo.size() - at), s.baseInfo.begin() + static_cast<std::ptrdiff_t>(at));
    if (flags & 4) s.baseInfo.resize(s.baseInfo.size() - 1 - (data[3] % 16u));
  }
  s.dropExtern = (flags & 2) != 0;
  return s;
}

void ReadAll(AppCatalog& cat) {
  AppBaseInfo r;
  std::vector<std::uint8_t> buffer;
  int guard = 0;
  for (HResult hr = cat.FindFirst(&r, 0xFFFFFFFFu); !Failed(hr) && guard < 16; hr = cat.FindNext(&r), ++guard) {
    if (r.dwExtraSize && r.dwExtraSize <= kMaxBuffer) {
      buffer.assign(r.dwExtraSize, 0);
      cat.GetExtData(buffer.data(), r.dwExtraSize);
    }
  }
  cat.EndFind();
  if (cat.ReadTargetApp(&r, 0x2, "Target") == kOk && r.dwExtraSize && r.dwExtraSize <= kMaxBuffer) {
    buffer.assign(r.dwExtraSize, 0);
    cat.ReadApExtData(buffer.data(), r.dwExtraSize, 0x2, "Target");
  }
  if (cat.Index2Info(0, &r) == kOk && r.dwExtraSize && r.dwExtraSize <= kMaxBuffer) {
    buffer.assign(r.dwExtraSize, 0);
    cat.Index2ExtData(0, buffer.data(), r.dwExtraSize);
  }
  std::uint8_t job[6];
  cat.ReadJobApCat(job);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AppBaseInfo direct;
  DecodeBaseInfo(data, size, &direct);

  const Streams streams = Split(data, size);
  targetapp_test::MemoryFiles files;
  Node& root = files.File("TargetApp.dat");
  // The same streams as a printer target, an application target and a job.
  for (const char16_t* cls : {u"Class0x2", u"Class0x1000000", u"Job0"}) {
    Node& target = cls[0] == u'J' ? root.PutStorage(cls) : root.PutStorage(cls).PutStorage(u"Target");
    target.PutStream(u"BaseInfo", streams.baseInfo);
    if (!streams.dropExtern) target.PutStream(u"ExternData", streams.externData);
  }
  root.PutStream(u"Catalog", streams.catalog);

  targetapp_test::FakeSources sources;
  sources.printers = {{"Laser", {1, 2, 3}}, {"Fax", {}}};
  AppCatalog cat(files, sources);
  if (cat.OpenApFile("TargetApp.dat", kModeReadWrite) == kOk) ReadAll(cat);
  cat.CloseFile();
  cat.CopyInstalledApps("TargetApp.dat", "InTargetApp.dat");
  return 0;
}

// Whole records of the test kit, as the raw stream and laid over the
// plausible one, with and without their extra data and catalog.
void qfuzz::WriteSeeds(qfuzz::Seeds& seeds) {
  const std::vector<std::uint8_t> record =
      targetapp_test::BaseInfoBytes(targetapp_test::MakeRecord(0x2, "Target", 4002, "x.exe"));
  const std::vector<std::uint8_t> other =
      targetapp_test::BaseInfoBytes(targetapp_test::MakeRecord(0x1000000, "Editor", 7, "edit.exe"));
  for (std::uint8_t flags : {0, 1, 2, 5}) {
    qfuzz::Bytes seed = {flags, 4, 4, 0};
    const std::vector<std::uint8_t>& bytes = (flags & 1) ? other : record;
    qfuzz::PutBytes(&seed, bytes.data(), bytes.size());
    qfuzz::PutU32(&seed, 0);  // the catalog
    for (int i = 0; i < 16; ++i) seed.push_back(static_cast<std::uint8_t>(i));  // extra data
    seeds.Add(seed);
  }
}
