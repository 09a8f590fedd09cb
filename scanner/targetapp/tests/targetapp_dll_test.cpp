// TargetApp.dll under Wine on real compound files: the exports by name,
// results without a handle, opening modes, enumeration with extra data,
// jobs, and damaged contents inside sound files.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scanner/targetapp/core/record.h"
#include "scanner/targetapp/tests/dll_exports.h"
#include "scanner/targetapp/tests/testkit.h"

namespace targetapp_test {
namespace {

// Drives the exports through a fixture that owns a temporary folder and a catalog handle. A test
// usually creates a file with Make, fills it with Write, and reads it back through Walk or the
// single-target calls. Files are opened for exclusive use, so a test must close the handle before
// it reopens the file in another mode or lets PutStream change it from outside. Failures are
// compared with an exact code where one is fixed, and otherwise only checked to be negative.
constexpr std::int32_t kOk = 0;
// E_FAIL. The cast makes it negative, as every failing HRESULT is, which is why other checks can
// simply ask for a value below zero.
constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005);

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Writes one stream at storages[0]/storages[1]/.../name of an existing
// compound file, replacing what is there (the library's own code is not
// used, so that contents it would never write can be made).
void PutStream(const std::string& path, const std::vector<std::wstring>& storages, const wchar_t* name,
               const std::vector<std::uint8_t>& bytes) {
  // Widens byte by byte, which gives the right name only for ASCII paths.
  std::wstring wide(path.begin(), path.end());
  IStorage* root = nullptr;
  // Exclusive access means the library must have closed the file first. A failed ASSERT leaves
  // only this function; the calling test goes on.
  ASSERT_EQ(StgOpenStorage(wide.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root), S_OK);
  std::vector<IStorage*> chain{root};
  for (const std::wstring& s : storages) {
    IStorage* child = nullptr;
    // Opening is tried first because creating with STGM_CREATE would replace an existing storage
    // and lose the other streams in it.
    if (FAILED(chain.back()->OpenStorage(s.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                         &child))) {
      ASSERT_EQ(chain.back()->CreateStorage(s.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                            &child), S_OK);
    }
    chain.push_back(child);
  }
  IStream* stream = nullptr;
  // STGM_CREATE replaces an old stream, so shorter contents leave no tail of the earlier ones
  // behind.
  ASSERT_EQ(chain.back()->CreateStream(name, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream), S_OK);
  ULONG written = 0;
  EXPECT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
  stream->Release();
  // Children are released before their parents, the root last; after that the file can be opened
  // again. The storages are in direct mode, so no Commit is needed.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Release();
}

class TargetAppDll : public ::testing::Test {
 protected:
  // A fatal failure here makes the framework skip the test body, so no test calls through an
  // export that was not bound.
  void SetUp() override { ASSERT_EQ(Dll().bound, 18); }
  // Deletes a leftover file first so that the catalog starts empty, and leaves the new one open on
  // cat. EXPECT is used because ASSERT cannot be used in a function that returns a value.
  std::string Make(const char* file) {
    const std::string path = folder.Path(file);
    DeleteFileA(path.c_str());
    EXPECT_EQ(Dll().OpenApFile(cat.h, path.c_str(), 0x1012), kOk);
    return path;
  }
  // Takes the record by value, so setting size and pointer does not touch the caller's. The
  // pointer into extra stays valid for the length of the call.
  std::int32_t Write(AppBaseInfo r, const std::string& extra = "") {
    r.dwExtraSize = static_cast<std::uint32_t>(extra.size());
    r.pExtraData = extra.empty() ? nullptr : const_cast<char*>(extra.data());
    return Dll().WriteTargetApp(cat.h, &r);
  }
  // Collects "name" or "name:extra" for each target until a call returns something other than kOk,
  // so a failing FindFirst gives an empty list. The extra data belongs to the current target and
  // must be fetched before the next FindNext.
  std::vector<std::string> Walk(std::uint32_t mask) {
    std::vector<std::string> seen;
    AppBaseInfo r;
    for (std::int32_t hr = Dll().FindFirst(cat.h, &r, mask); hr == kOk; hr = Dll().FindNext(cat.h, &r)) {
      std::string entry = r.szDisplayName;
      if (r.dwExtraSize) {
        std::string extra(r.dwExtraSize, '\0');
        EXPECT_EQ(Dll().GetExtData(cat.h, &extra[0], r.dwExtraSize), kOk) << entry;
        entry += ":" + extra;
      }
      seen.push_back(entry);
    }
    Dll().EndFind(cat.h);
    return seen;
  }

  // Declared before cat, so it is destroyed after it.
  Folder folder{"targetapp"};
  Catalog cat;
};

TEST_F(TargetAppDll, EveryExportButTheTwoMakersFailsWithoutAHandle) {
  const Exports& d = Dll();
  AppBaseInfo r = {};
  char buf[8] = {};
  const std::int32_t results[] = {
      d.OpenApFile(nullptr, "x", 0x12),     d.CloseFile(nullptr),
      d.SearchInstalledAp(nullptr, "a", "b"), d.FindFirst(nullptr, &r, 1),
      d.FindNext(nullptr, &r),              d.GetExtData(nullptr, buf, 8),
      d.EndFind(nullptr),                   d.ReadTargetApp(nullptr, &r, 1, "a"),
      d.ReadApExtData(nullptr, buf, 8, 1, "a"), d.WriteTargetApp(nullptr, &r),
      d.DeleteTargetApp(nullptr, 1, nullptr), d.SetJobTargetApp(nullptr, &r, 0),
      d.Index2Info(nullptr, 0, &r),         d.Index2ExtData(nullptr, 0, buf, 8),
      d.ReadJobApCat(nullptr, buf),         d.WriteJobApCat(nullptr, buf),
  };
  // The message gives the position in the list above, since the values alone do not tell the calls
  // apart.
  for (std::size_t i = 0; i < sizeof results / sizeof results[0]; ++i) EXPECT_EQ(results[i], kFail) << "call " << i;
  // Tested separately because it takes the address of the handle, which it needs in order to clear
  // it.
  EXPECT_EQ(d.FreeTargetApp(nullptr), kFail);
}

TEST_F(TargetAppDll, FreeClearsTheHandleAlsoWithAnOpenFileAndAnEnumeration) {
  Make("free.dat");
  ASSERT_EQ(Write(MakeRecord(0x8, "Mail")), kOk);
  AppBaseInfo r;
  ASSERT_EQ(Dll().FindFirst(cat.h, &r, 0x8), kOk);
  // The file and the enumeration are both still open here; the reopening below succeeds only if
  // freeing the handle closed the file.
  ASSERT_EQ(Dll().FreeTargetApp(&cat.h), kOk);
  EXPECT_EQ(cat.h, nullptr);
  Catalog again;
  EXPECT_EQ(Dll().OpenApFile(again.h, folder.Path("free.dat").c_str(), 0x12), kOk) << "the file was released";
}

TEST_F(TargetAppDll, OpeningModes) {
  const std::string missing = folder.Path("missing.dat");
  EXPECT_LT(Dll().OpenApFile(cat.h, missing.c_str(), 0x12), 0);
  EXPECT_FALSE(FileExists(missing)) << "0x12 creates nothing";
  EXPECT_EQ(Dll().OpenApFile(cat.h, missing.c_str(), 0x1012), kOk);
  EXPECT_TRUE(FileExists(missing));
  EXPECT_EQ(Dll().OpenApFile(cat.h, missing.c_str(), 0x12), kFail) << "already open";
  ASSERT_EQ(Write(MakeRecord(0x1000000, "Paint")), kOk);

  Catalog second;
  EXPECT_LT(Dll().OpenApFile(second.h, missing.c_str(), 0x12), 0) << "exclusive sharing";
  // Has to come before the next open, because a handle that already holds a file refuses another.
  Dll().CloseFile(cat.h);

  ASSERT_EQ(Dll().OpenApFile(cat.h, missing.c_str(), 0x10), kOk);
  AppBaseInfo r;
  EXPECT_LT(Dll().ReadTargetApp(cat.h, &r, 0x1000000, "Paint"), 0) << "read-only file";
  EXPECT_LT(Write(MakeRecord(0x1000000, "Other")), 0);
  // Enumeration works on a file opened with 0x10, although ReadTargetApp on the same file fails.
  EXPECT_EQ(Walk(0x1000000), std::vector<std::string>{"Paint"});
}

TEST_F(TargetAppDll, EnumerationInBitOrderWithExtraDataAndEmptyClassesSkipped) {
  Make("walk.dat");
  // The length is given because the data contains zero bytes. Classes are written from the highest
  // bit down, so the ascending order expected below cannot come from the order of writing.
  ASSERT_EQ(Write(MakeRecord(0x10000000, "Wallpaper", 4300), std::string("\2\0\0\0\1\0\0\0", 8)), kOk);
  ASSERT_EQ(Write(MakeRecord(0x1000000, "Paint"), "pp"), kOk);
  ASSERT_EQ(Write(MakeRecord(0x1000000, "Photo")), kOk);
  ASSERT_EQ(Write(MakeRecord(0x8, "Gone")), kOk);
  ASSERT_EQ(Dll().DeleteTargetApp(cat.h, 0x8, "Gone"), kOk);  // leaves class 0x8 empty
  ASSERT_EQ(Write(MakeRecord(0x2, "Printer", 4002), "DEVMODE"), kOk);
  ASSERT_EQ(Write(MakeRecord(0x1, "Save", 4000)), kOk);

  const std::vector<std::string> all = Walk(0xFFFFFFFFu);
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0], "Save");
  EXPECT_EQ(all[1], "Printer:DEVMODE");
  // within a class, the compound file's own order
  EXPECT_TRUE((all[2] == "Paint:pp" && all[3] == "Photo") || (all[2] == "Photo" && all[3] == "Paint:pp"));
  // 10 characters of "Wallpaper:" plus 8 bytes of data make 18.
  EXPECT_EQ(all[4], std::string("Wallpaper:\2\0\0\0\1\0\0\0", 18));
  AppBaseInfo r;
  // An empty mask selects no class, and FindNext then has no enumeration to continue.
  EXPECT_EQ(Dll().FindFirst(cat.h, &r, 0), kFail);
  EXPECT_EQ(Dll().FindNext(cat.h, &r), kFail);
}

TEST_F(TargetAppDll, ReadsWritesAndDeletesOneTarget) {
  Make("one.dat");
  ASSERT_EQ(Write(MakeRecord(0x1, "Save", 4000), "0123456789"), kOk);
  AppBaseInfo shorter = MakeRecord(0x1, "Save", 4000);
  shorter.wJpegQuality = 75;
  // Writes 3 bytes over a stream of 10. The record's size drops to 3 while the stream keeps its
  // length, so a reader should go by dwExtraSize.
  ASSERT_EQ(Write(shorter, "abc"), kOk);
  AppBaseInfo r;
  ASSERT_EQ(Dll().ReadTargetApp(cat.h, &r, 0x1, "Save"), kOk);
  EXPECT_EQ(+r.wJpegQuality, 75);
  EXPECT_EQ(+r.dwExtraSize, 3u);
  EXPECT_TRUE(r.pExtraData == nullptr);
  char extra[10];
  ASSERT_EQ(Dll().ReadApExtData(cat.h, extra, 10, 0x1, "Save"), kOk);
  EXPECT_EQ(std::string(extra, 10), "abc3456789") << "the old tail stays behind";
  EXPECT_LT(Dll().ReadApExtData(cat.h, nullptr, 10, 0x1, "Save"), 0);

  // Calls the export directly, since the fixture's Write would make size and pointer agree. A size
  // of 4 with a null pointer gives E_POINTER.
  AppBaseInfo bad = MakeRecord(0x1, "Bad");
  bad.dwExtraSize = 4;
  EXPECT_EQ(Dll().WriteTargetApp(cat.h, &bad), static_cast<std::int32_t>(0x80004003));
  EXPECT_LT(Dll().ReadTargetApp(cat.h, &r, 0x1, "Bad"), 0) << "nothing written";

  // A null name deletes the whole class, not one target.
  ASSERT_EQ(Dll().DeleteTargetApp(cat.h, 0x1, nullptr), kOk);
  EXPECT_LT(Dll().ReadTargetApp(cat.h, &r, 0x1, "Save"), 0);
}

TEST_F(TargetAppDll, JobTargetsAndTheJobCatalog) {
  const std::string path = Make("jobs.dat");
  AppBaseInfo printer = MakeRecord(0x2, "Printer", 4002);
  char devmode[] = "DEVMODE!";
  printer.pExtraData = devmode;
  // Leaves out the array's ninth byte, the string terminator.
  printer.dwExtraSize = 8;
  ASSERT_EQ(Dll().SetJobTargetApp(cat.h, &printer, 0), kOk);
  const std::uint8_t job[6] = {2, 0, 1, 0, 0, 0};
  ASSERT_EQ(Dll().WriteJobApCat(cat.h, job), kOk);
  Dll().CloseFile(cat.h);

  ASSERT_EQ(Dll().OpenApFile(cat.h, path.c_str(), 0x10), kOk) << "jobs and the job catalog are read read-only";
  AppBaseInfo r;
  // 0x10000 reaches the target stored under index 0, so the bits above the low 16 do not count
  // here; index 1, which was never set, fails below.
  ASSERT_EQ(Dll().Index2Info(cat.h, 0x10000, &r), kOk);
  EXPECT_EQ(+r.wTargetId, 4002);
  char back[8];
  ASSERT_EQ(Dll().Index2ExtData(cat.h, 0, back, 8), kOk);
  EXPECT_EQ(std::memcmp(back, devmode, 8), 0);
  std::uint8_t catalog[6] = {};
  ASSERT_EQ(Dll().ReadJobApCat(cat.h, catalog), kOk);
  EXPECT_EQ(std::memcmp(catalog, job, 6), 0);
  EXPECT_LT(Dll().Index2Info(cat.h, 1, &r), 0);
}

TEST_F(TargetAppDll, DamagedContentsAreRefusedOrCut) {
  const std::string path = Make("damaged.dat");
  ASSERT_EQ(Write(MakeRecord(0x8, "Mail")), kOk);
  Dll().CloseFile(cat.h);

  // Starts from a valid encoding, so the bytes overwritten next are the only damage.
  std::vector<std::uint8_t> base = BaseInfoBytes(MakeRecord(0x8, "Mail"));
  std::memset(&base[26], 'N', 260);  // display name without its terminator
  std::memset(&base[1098], 'E', 8);  // extension without its terminator
  PutStream(path, {L"Class0x8", L"Mail"}, L"BaseInfo", base);
  ASSERT_EQ(Dll().OpenApFile(cat.h, path.c_str(), 0x12), kOk);
  AppBaseInfo r;
  ASSERT_EQ(Dll().FindFirst(cat.h, &r, 0x8), kOk);
  // The fields hold 260 and 8 bytes. Reading gives up the last byte of each to a terminator, which
  // leaves 259 and 7 characters.
  EXPECT_EQ(std::strlen(r.szDisplayName), 259u);
  EXPECT_EQ(std::strlen(r.szExtension), 7u);
  Dll().EndFind(cat.h);
  Dll().CloseFile(cat.h);

  // Now 1113 bytes instead of 1114; the Catalog stream below is likewise 5 bytes instead of 6.
  base.pop_back();
  PutStream(path, {L"Class0x8", L"Mail"}, L"BaseInfo", base);
  PutStream(path, {}, L"Catalog", {1, 2, 3, 4, 5});
  ASSERT_EQ(Dll().OpenApFile(cat.h, path.c_str(), 0x12), kOk);
  // A known fill shows whether a refused read wrote into the record.
  std::memset(&r, 0x5A, sizeof r);
  EXPECT_LT(Dll().FindFirst(cat.h, &r, 0x8), 0) << "one byte short";
  EXPECT_EQ(r.szDisplayName[0], 0x5A) << "the record is left alone";
  EXPECT_LT(Dll().ReadTargetApp(cat.h, &r, 0x8, "Mail"), 0);
  std::uint8_t catalog[6];
  EXPECT_LT(Dll().ReadJobApCat(cat.h, catalog), 0);
}

}  // namespace
}  // namespace targetapp_test
