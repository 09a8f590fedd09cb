// The catalog object over memory compound files: results, opening rules,
// enumeration with its twin enumerators, writers, jobs and the job catalog.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "scanner/targetapp/core/catalog.h"
#include "scanner/targetapp/core/record.h"
#include "scanner/targetapp/tests/fake_sources.h"
#include "scanner/targetapp/tests/testkit.h"

namespace targetapp_test {
namespace {

using namespace targetapp;

// Exercises AppCatalog against compound files held in memory, so that a test can plant damaged
// storages, inspect the stored bytes and count live objects. A test usually fills cat.dat through
// File(), opens it with Open() and compares results or the list that Walk() returns. Walk() leaves
// its enumeration in place, so a test that reopens the file or needs the class storage again must
// call EndFind first. The files and sources are declared before the catalog, so they are destroyed
// after it.
class CatalogTest : public ::testing::Test {
 protected:
  Node& File() { return files.File("cat.dat"); }
  void Open(std::uint32_t mode = kModeReadWrite) { ASSERT_EQ(cat->OpenApFile("cat.dat", mode), kOk); }
  // Display names of every record FindFirst/FindNext give for `mask`,
  // reading the extra data of those that have it ("name:bytes").
  std::vector<std::string> Walk(std::uint32_t mask) {
    std::vector<std::string> seen;
    AppBaseInfo r;
    // Any result but kOk ends the loop, so a failure in the middle looks like the end; tests that
    // care about the code call FindNext themselves.
    for (HResult hr = cat->FindFirst(&r, mask); hr == kOk; hr = cat->FindNext(&r)) {
      std::string entry = r.szDisplayName;
      if (r.dwExtraSize) {
        std::string extra(r.dwExtraSize, '\0');
        // Has to run before the next FindNext, since GetExtData serves the current record.
        EXPECT_EQ(cat->GetExtData(&extra[0], r.dwExtraSize), kOk) << entry;
        entry += ":" + extra;
      }
      seen.push_back(entry);
    }
    return seen;
  }
  static std::vector<std::uint8_t> Bytes(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

  MemoryFiles files;
  FakeSources sources;
  std::unique_ptr<AppCatalog> cat = std::make_unique<AppCatalog>(files, sources);
};

// Pins which check comes first. Without a file most calls answer kFail even for null arguments,
// but ReadTargetApp and ReadApExtData answer kPointer. CloseFile and EndFind succeed in either
// state.
TEST_F(CatalogTest, ResultsWithoutAnOpenFileAndForNullArguments) {
  AppBaseInfo r = MakeRecord(0x8, "Mail");
  std::uint8_t buf[8] = {};
  // call, expected result: first with no file open, then with one
  const struct {
    const char* call;
    // Stored as a function so that the same call can run once without a file and once with one.
    std::function<HResult()> run;
    HResult closed, open;
  } cases[] = {
      {"FindFirst", [&] { return cat->FindFirst(&r, 0x8); }, kFail, kFail},
      {"FindFirst mask 0", [&] { return cat->FindFirst(&r, 0); }, kFail, kFail},
      {"FindNext", [&] { return cat->FindNext(&r); }, kFail, kFail},
      {"GetExtData", [&] { return cat->GetExtData(buf, 8); }, kFail, kFail},
      {"WriteTargetApp null", [&] { return cat->WriteTargetApp(nullptr); }, kFail, kPointer},
      {"ReadTargetApp", [&] { return cat->ReadTargetApp(&r, 0x8, "Mail"); }, kPointer, kStgFileNotFound},
      {"ReadTargetApp null", [&] { return cat->ReadTargetApp(nullptr, 0x8, "Mail"); }, kPointer, kPointer},
      {"ReadApExtData size 0", [&] { return cat->ReadApExtData(buf, 0, 0x8, "Mail"); }, kPointer, kPointer},
      {"DeleteTargetApp", [&] { return cat->DeleteTargetApp(0x8, nullptr); }, kFail, kStgFileNotFound},
      {"SetJobTargetApp null", [&] { return cat->SetJobTargetApp(nullptr, 0); }, kFail, kPointer},
      {"Index2Info", [&] { return cat->Index2Info(0, &r); }, kFail, kStgFileNotFound},
      {"Index2ExtData", [&] { return cat->Index2ExtData(0, buf, 8); }, kFail, kStgFileNotFound},
      {"ReadJobApCat null", [&] { return cat->ReadJobApCat(nullptr); }, kFail, kFail},
      {"WriteJobApCat null", [&] { return cat->WriteJobApCat(nullptr); }, kFail, kFail},
      {"CloseFile", [&] { return cat->CloseFile(); }, kOk, kOk},
      {"EndFind", [&] { return cat->EndFind(); }, kOk, kOk},
  };
  // Creates cat.dat beforehand, because the default mode of Open() does not.
  File();
  for (const auto& c : cases) EXPECT_EQ(c.run(), c.closed) << c.call << " without a file";
  for (const auto& c : cases) {
    // Opened afresh for each case, since one of the cases is CloseFile itself.
    Open();
    EXPECT_EQ(c.run(), c.open) << c.call << " with a file";
    // An enumeration left behind would make the next Open() fail, even after CloseFile.
    cat->EndFind();
    cat->CloseFile();
  }
}

TEST_F(CatalogTest, OpeningRules) {
  EXPECT_EQ(cat->OpenApFile("missing.dat", kModeReadWrite), kStgFileNotFound);
  EXPECT_FALSE(files.Exists("missing.dat")) << "0x12 creates nothing";
  EXPECT_EQ(cat->OpenApFile("missing.dat", kModeCreate), kOk);
  EXPECT_TRUE(files.Exists("missing.dat"));
  EXPECT_EQ(cat->OpenApFile("missing.dat", kModeCreate), kFail) << "a file is already open";

  // A second opener of the same file is refused while the first holds it.
  AppCatalog other(files, sources);
  // The two catalogs share one MemoryFiles, which is where the first one's hold on the file is
  // seen.
  EXPECT_EQ(other.OpenApFile("missing.dat", kModeReadWrite), kStgShareViolation);
  cat->CloseFile();
  EXPECT_EQ(other.OpenApFile("missing.dat", kModeReadWrite), kOk);
}

TEST_F(CatalogTest, ReadOnlyFileRefusesReadTargetAppAndWriters) {
  PutTarget(File(), MakeRecord(0x1000000, "Paint"));
  Open(kModeRead);
  AppBaseInfo r = MakeRecord(0x1000000, "Paint");
  // Reading a single target needs write access to its class storage, so even this read fails in a
  // file opened with kModeRead.
  EXPECT_EQ(cat->ReadTargetApp(&r, 0x1000000, "Paint"), kStgAccessDenied) << "it opens the class for writing";
  EXPECT_EQ(cat->WriteTargetApp(&r), kStgAccessDenied);
  EXPECT_EQ(Walk(0x1000000), std::vector<std::string>{"Paint"}) << "enumeration only reads";
}

TEST_F(CatalogTest, EnumerationVisitsClassesLowestBitFirstAndKeepsBothEnumeratorsTogether) {
  Node& root = File();
  // The highest bit goes in first, so the expected order can only come from the class bits and not
  // from the order of insertion.
  PutTarget(root, MakeRecord(0x80000000u, "High"));
  PutTarget(root, MakeRecord(0x1000000, "Paint"), Bytes("pp"));
  PutTarget(root, MakeRecord(0x1000000, "Photo"));
  PutTarget(root, MakeRecord(0x1000000, "Draw"), Bytes("ddd"));
  root.PutStorage(ClassStorageName(0x8));  // a class storage with no targets
  PutTarget(root, MakeRecord(0x2, "Printer"), Bytes("devmode"));
  root.PutStorage(u"Job0");                // not a class: never visited
  PutTarget(root, MakeRecord(0x200, "Office"));
  files.state().failEnum = ClassStorageName(0x200);  // cannot be enumerated: passed over
  Open();

  // The order is 0x2, then 0x8 with no targets, 0x200 passed over, 0x1000000 and 0x80000000. Photo
  // has no extra data between two targets that do, so extra data that fell out of step with the
  // records would show up at Draw.
  const std::vector<std::string> all = {"Printer:devmode", "Paint:pp", "Photo", "Draw:ddd", "High"};
  EXPECT_EQ(Walk(0xFFFFFFFFu), all);
  // 0x4 has no storage and 0x8 is empty; neither may end the walk before 0x1000000.
  EXPECT_EQ(Walk(0x1000000 | 0x8 | 0x4), (std::vector<std::string>{"Paint:pp", "Photo", "Draw:ddd"}));
  EXPECT_EQ(Walk(0x8 | 0x4), std::vector<std::string>{});
}

TEST_F(CatalogTest, EnumerationAtItsEndHoldsItsClassUntilEndFind) {
  PutTarget(File(), MakeRecord(0x8, "Mail"));
  Open();
  EXPECT_EQ(Walk(0x8), std::vector<std::string>{"Mail"});
  AppBaseInfo r;
  // Asking again past the end keeps failing and does not release the enumeration.
  EXPECT_EQ(cat->FindNext(&r), kFail);
  EXPECT_TRUE(cat->Enumerating());
  // Closing the file does not end the enumeration, which is why the next open is refused until
  // EndFind.
  cat->CloseFile();
  EXPECT_EQ(cat->OpenApFile("cat.dat", kModeReadWrite), kFail) << "refused while the enumeration lasts";
  cat->EndFind();
  EXPECT_EQ(cat->OpenApFile("cat.dat", kModeReadWrite), kOk);
}

TEST_F(CatalogTest, DamagedTargetsEndTheEnumerationWithTheFailure) {
  Node& root = File();
  PutTarget(root, MakeRecord(0x8, "Good"));
  // A target with extra data but no BaseInfo stream: FindNext must report the missing stream
  // instead of skipping the target.
  Node& noBase = root.Child(ClassStorageName(0x8))->PutStorage(u"NoBase");
  noBase.PutStream(u"ExternData", Bytes("x"));
  Open();
  AppBaseInfo r;
  ASSERT_EQ(cat->FindFirst(&r, 0x8), kOk);
  EXPECT_EQ(cat->FindNext(&r), kStgFileNotFound);

  std::vector<std::uint8_t> shortBase = BaseInfoBytes(MakeRecord(0x8, "Short"));
  shortBase.pop_back();
  root.Child(ClassStorageName(0x8))->PutStorage(u"NoBase").PutStream(u"BaseInfo", shortBase);
  // Starts over without EndFind, so FindFirst has to replace the enumeration that failed.
  ASSERT_EQ(cat->FindFirst(&r, 0x8), kOk);
  // Taken after FindFirst, so it holds the good record; a failed read must not leave part of a new
  // one in the caller's structure.
  AppBaseInfo untouched = r;
  EXPECT_EQ(cat->FindNext(&r), kStgReadFault) << "one byte short is refused";
  EXPECT_EQ(std::memcmp(&r, &untouched, sizeof r), 0);
}

TEST_F(CatalogTest, ExtraDataStreamShorterThanItsSizeIsZeroFilledAndFails) {
  AppBaseInfo rec = MakeRecord(0x8, "Mail");
  PutTarget(File(), rec, Bytes("abcd"));
  // Cuts the stream to two bytes while the record still states four.
  File().Child(ClassStorageName(0x8))->Child(u"Mail")->PutStream(u"ExternData", Bytes("ab"));
  Open();
  AppBaseInfo r;
  ASSERT_EQ(cat->FindFirst(&r, 0x8), kOk);
  // The unary plus passes a temporary value, so the assertion does not bind a reference to the
  // structure's field.
  ASSERT_EQ(+r.dwExtraSize, 4u);
  // The filler shows that the missing two bytes are actively set to zero and not just left alone.
  char buf[4] = {'?', '?', '?', '?'};
  EXPECT_EQ(cat->GetExtData(buf, 4), kStgReadFault);
  EXPECT_EQ(std::string(buf, 4), std::string("ab\0\0", 4));
  cat->EndFind();  // the enumeration holds the class storage, which is opened exclusively
  // Two bytes are asked for and two are there, so the record's stated size of four does not
  // matter.
  EXPECT_EQ(cat->ReadApExtData(buf, 2, 0x8, "Mail"), kOk) << "a shorter request is whole";
}

TEST_F(CatalogTest, WritesReplaceContentInPlace) {
  Open(kModeCreate);
  AppBaseInfo rec = MakeRecord(0x1, "Save", 4000);
  char extra[] = "0123456789";
  rec.pExtraData = extra;
  rec.dwExtraSize = 10;
  ASSERT_EQ(cat->WriteTargetApp(&rec), kOk);

  rec.wJpegQuality = 80;
  char shorter[] = "abc";
  rec.pExtraData = shorter;
  rec.dwExtraSize = 3;
  ASSERT_EQ(cat->WriteTargetApp(&rec), kOk);
  Node* target = File().Child(ClassStorageName(0x1))->Child(u"Save");
  // Ten bytes overwritten by three give "abc" followed by the old "3456789". The record's
  // dwExtraSize of 3, not the stream's length, says how much is valid.
  EXPECT_EQ(target->Child(u"ExternData")->bytes, Bytes("abc3456789")) << "the old tail stays behind";

  rec.pExtraData = nullptr;
  rec.dwExtraSize = 0;
  ASSERT_EQ(cat->WriteTargetApp(&rec), kOk);
  EXPECT_NE(target->Child(u"ExternData"), nullptr) << "kept when the record has no extra data";

  AppBaseInfo back;
  // The quality of 80 and the size of 0 come from the last write, although the old extra stream is
  // still stored.
  ASSERT_EQ(cat->ReadTargetApp(&back, 0x1, "Save"), kOk);
  EXPECT_EQ(+back.wJpegQuality, 80);
  EXPECT_EQ(+back.dwExtraSize, 0u);
  EXPECT_TRUE(back.pExtraData == nullptr);
}

TEST_F(CatalogTest, SizeWithoutBytesOrShortWriteFails) {
  Open(kModeCreate);
  AppBaseInfo rec = MakeRecord(0x8, "Mail");
  // A size with no pointer to the bytes.
  rec.dwExtraSize = 16;
  EXPECT_EQ(cat->WriteTargetApp(&rec), kPointer);
  EXPECT_EQ(cat->SetJobTargetApp(&rec, 0), kPointer);
  // The check must come before any storage is created, or a refused write would leave an empty
  // class or job behind.
  EXPECT_TRUE(File().children.empty()) << "nothing written";

  rec.dwExtraSize = 0;
  // Makes the memory file stop short, so the writer must notice a partial write and not only an
  // outright error.
  files.state().writeLimit = 100;
  EXPECT_EQ(cat->WriteTargetApp(&rec), kStgWriteFault);
}

TEST_F(CatalogTest, DeleteOneTargetOrTheWholeClassAndEndTheEnumeration) {
  Node& root = File();
  PutTarget(root, MakeRecord(0x8, "A"));
  PutTarget(root, MakeRecord(0x8, "B"));
  PutTarget(root, MakeRecord(0x200, "C"));
  Open();
  AppBaseInfo r;
  ASSERT_EQ(cat->FindFirst(&r, 0x8), kOk);
  // Deletes from the class that is being enumerated. The catalog drops the enumeration itself, so
  // no EndFind is needed first.
  EXPECT_EQ(cat->DeleteTargetApp(0x8, "A"), kOk);
  EXPECT_FALSE(cat->Enumerating());
  EXPECT_EQ(Walk(0xFFFFFFFFu), (std::vector<std::string>{"B", "C"}));
  // With no name the class goes as a whole, taking B with it.
  EXPECT_EQ(cat->DeleteTargetApp(0x8, nullptr), kOk);
  EXPECT_EQ(Walk(0xFFFFFFFFu), std::vector<std::string>{"C"});
  EXPECT_EQ(cat->DeleteTargetApp(0x200, "missing"), kStgFileNotFound);
}

TEST_F(CatalogTest, JobTargetsAndTheJobCatalog) {
  Open(kModeCreate);
  AppBaseInfo rec = MakeRecord(0x2, "Printer", 4002);
  char devmode[] = "DEVMODE!";
  rec.pExtraData = devmode;
  rec.dwExtraSize = 8;
  // 0x10000 has zero in its low 16 bits and therefore lands in Job0.
  ASSERT_EQ(cat->SetJobTargetApp(&rec, 0x10000), kOk) << "only the low 16 bits count";
  ASSERT_NE(File().Child(u"Job0"), nullptr);
  // 0xFFFF is read as a signed 16-bit number, -1, which gives the storage name Job-1.
  ASSERT_EQ(cat->SetJobTargetApp(&rec, 0xFFFF), kOk);
  ASSERT_NE(File().Child(u"Job-1"), nullptr);

  AppBaseInfo back;
  ASSERT_EQ(cat->Index2Info(0, &back), kOk);
  EXPECT_EQ(+back.wTargetId, 4002);
  EXPECT_EQ(+back.dwExtraSize, 8u);
  char buf[8];
  // -1 becomes 0xFFFFFFFF as an unsigned argument; its low 16 bits are 0xFFFF, so this reads what
  // was written to Job-1.
  ASSERT_EQ(cat->Index2ExtData(-1, buf, 8), kOk);
  EXPECT_EQ(std::memcmp(buf, devmode, 8), 0);

  const std::uint8_t job[6] = {3, 0, 0x78, 0x56, 0x34, 0x12};
  ASSERT_EQ(cat->WriteJobApCat(job), kOk);
  // The six bytes are stored exactly as given, with no header or padding.
  EXPECT_EQ(File().Child(u"Catalog")->bytes, std::vector<std::uint8_t>(job, job + 6));
  std::uint8_t read[6] = {};
  ASSERT_EQ(cat->ReadJobApCat(read), kOk);
  EXPECT_EQ(std::memcmp(read, job, 6), 0);

  // Five bytes are one short of the record, and a short read is an error.
  File().PutStream(u"Catalog", {1, 2, 3, 4, 5});
  EXPECT_EQ(cat->ReadJobApCat(read), kStgReadFault);
}

TEST_F(CatalogTest, DestructionReleasesTheFileAndTheEnumeration) {
  PutTarget(File(), MakeRecord(0x8, "A"));
  PutTarget(File(), MakeRecord(0x8, "B"));
  Open();
  AppBaseInfo r;
  ASSERT_EQ(cat->FindFirst(&r, 0x8), kOk);
  EXPECT_GT(files.state().liveObjects, 0);
  // Destroyed with both the file and an enumeration open, without EndFind or CloseFile, so the
  // destructor alone must release them.
  cat.reset();
  EXPECT_EQ(files.state().liveObjects, 0);
  EXPECT_FALSE(File().open);
}

}  // namespace
}  // namespace targetapp_test
