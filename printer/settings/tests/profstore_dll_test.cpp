// profstore.dll on real compound files under the platform's structured
// storage: every family end to end, opening rules, storage errors, damage.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/testsupport/test_files.h"
#include "printer/settings/store_records.h"
#include "printer/settings/tests/dll_exports.h"

namespace {

using profstore_test::Exports;
using profstore_test::TestFolder;

// Drives the DLL's exports against real compound files in the fixture's folder. A test opens a
// family on a path, gets an opaque handle, sets and gets records through it, closes it and often
// reopens the file to see what was really stored. The calls answer 1 for success, -1 for a null
// handle, -2 for a null buffer, -3 for a wrong size or number and -10 when the storage fails or an
// entry is not found. A handle from a failed open must be closed too, and a writer must be closed
// before the file can be opened again.
constexpr std::uint32_t kRead = profstore::api::kModeReadDenyWrite;
constexpr std::uint32_t kWrite = profstore::api::kModeReadWrite;
constexpr std::uint32_t kCreate = profstore::api::kModeCreate | profstore::api::kModeReadWrite;

// The bytes step by 13 and wrap at 256, so seed 1 gives 1, 14, 27. Two patterns with different
// seeds differ at every position, which makes a mix-up of records show.
std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(seed + i * 13);
  return out;
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Puts raw bytes on disk without going through the DLL, replacing any file already there. A failed
// ASSERT leaves only this helper; the calling test goes on.
void WriteFileBytes(const std::wstring& path, const void* data, std::size_t size) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD put = 0;
  WriteFile(h, data, static_cast<DWORD>(size), &put, nullptr);
  CloseHandle(h);
}

class ProfstoreDll : public ::testing::Test {
 protected:
  Exports dll;
  TestFolder folder{L"profstore-dll-test"};

  // The tests call the exports through pointers, so a missing one has to stop the test here,
  // before its body runs.
  void SetUp() override { ASSERT_EQ(dll.missing, 0) << dll.missingNames; }

  // A store with a default record and lists of two media and one form.
  void MakeConfigStore(const std::wstring& path) {
    void* h = nullptr;
    ASSERT_EQ(dll.OpenConfigStream(path.c_str(), kCreate, &h), 1);
    profstore::ConfigRecord config{};
    devmode::InitDefaults(&config.defaults);
    // The counts must agree with the lists written below, since readers are held to them: two
    // media, one form each way, two resolutions of 4 bytes each and one bin name of 52 bytes.
    config.mediaCount = 2;
    config.dstFormCount = 1;
    config.srcFormCount = 1;
    config.resCount = 2;
    config.binCount = 1;
    EXPECT_EQ(dll.SetConfig(h, &config, 500), 1);
    profstore::MediaRecord media[2] = {{259, u"Plain Paper"}, {260, u"Photo Paper"}};
    EXPECT_EQ(dll.SetMedia(h, media, sizeof media), 1);
    // The size is in tenths of a millimetre, 210 by 297 mm. The four margins all differ, so that a
    // shifted field would show when the record is read back.
    profstore::FormRecord form{u"A4", 9, profstore::kUnitTenthMm, {}, 2100, 2970, 30, 31, 32, 33};
    EXPECT_EQ(dll.SetDstForm(h, &form, 100), 1);
    EXPECT_EQ(dll.SetSrcForm(h, &form, 100), 1);
    std::uint16_t res[4] = {300, 300, 600, 600};
    EXPECT_EQ(dll.SetRes(h, res, 8), 1);
    // The temporary pattern lives until the end of the full expression, so its data stays valid
    // for the whole call. The other calls that pass Pattern(...).data() depend on this as well.
    EXPECT_EQ(dll.SetBinName(h, Pattern(52, 1).data(), 52), 1);
    EXPECT_EQ(dll.CloseConfigStream(h), 1);
  }
};

TEST_F(ProfstoreDll, FortyThreeExportsWithSharedFunctionsUnderTwoNames) {
  EXPECT_EQ(dll.found, 43);
  // Equal addresses mean that one function stands behind both names. The tests below depend on it
  // when they close, search or delete in one family through the name of another.
  EXPECT_EQ(dll.CloseWMStream, dll.CloseConfigStream);
  EXPECT_EQ(dll.CloseBGStream, dll.CloseConfigStream);
  EXPECT_EQ(dll.GetIndexFromBGName, dll.GetIndexFromWMName);
  EXPECT_EQ(dll.GetBGNameFromIndex, dll.GetWMNameFromIndex);
  EXPECT_EQ(dll.DelBackground, dll.DelWaterMark);
  EXPECT_EQ(dll.DelBackgroundFromIndex, dll.DelWaterMarkFromIndex);
  EXPECT_EQ(dll.EndFindBG, dll.EndFindWM);
}

TEST_F(ProfstoreDll, ConfigFamilyReadsWhatWasWrittenAndIsReadOnlyForReaders) {
  std::wstring path = folder.Path(L"config.dat");
  MakeConfigStore(path);

  void* h = nullptr;
  ASSERT_EQ(dll.OpenConfigStream(path.c_str(), kRead, &h), 1);
  profstore::ConfigRecord config{};
  ASSERT_EQ(dll.GetConfig(h, &config, 500), 1);
  // dmSize covers the public part alone, 220 of the 392 bytes in the whole record.
  EXPECT_EQ(config.defaults.dmPublic.dmSize, 220);
  EXPECT_EQ(config.mediaCount, 2u);
  profstore::MediaRecord media[2];
  // The store's media count is 2 and one record takes 132 bytes, so a buffer for a single record
  // is refused as a wrong size rather than filled in part.
  EXPECT_EQ(dll.GetMedia(h, media, 132), -3);
  ASSERT_EQ(dll.GetMedia(h, media, sizeof media), 1);
  EXPECT_EQ(media[1].mediaType, 260u);
  // No translation library in the driver's folder here: names as stored.
  EXPECT_EQ(std::u16string(media[1].name), u"Photo Paper");
  profstore::FormRecord form{};
  ASSERT_EQ(dll.GetDstForm(h, &form, 100), 1);
  EXPECT_EQ(std::u16string(form.name), u"A4");
  EXPECT_EQ(form.length, 2970);
  EXPECT_EQ(form.marginBottom, 33);
  ASSERT_EQ(dll.GetSrcForm(h, &form, 100), 1);
  std::uint16_t res[4] = {};
  ASSERT_EQ(dll.GetRes(h, res, 8), 1);
  EXPECT_EQ(res[2], 600);
  std::vector<std::uint8_t> bin(52);
  ASSERT_EQ(dll.GetBinName(h, bin.data(), 52), 1);
  EXPECT_EQ(bin, Pattern(52, 1));
  // Opened for reading, the Config storage cannot be written.
  EXPECT_EQ(dll.SetConfig(h, &config, 500), -10);
  EXPECT_EQ(dll.SetMedia(h, media, sizeof media), -10);
  // 392 is the size of a profile; a config record takes 500, and the two are not interchangeable.
  EXPECT_EQ(dll.GetConfig(h, &config, 392), -3);
  EXPECT_EQ(dll.GetConfig(nullptr, &config, 500), -1);
  EXPECT_EQ(dll.GetConfig(h, nullptr, 500), -2);
  EXPECT_EQ(dll.CloseConfigStream(h), 1);

  // Readers share the file.
  void* a = nullptr;
  void* b = nullptr;
  EXPECT_EQ(dll.OpenConfigStream(path.c_str(), kRead, &a), 1);
  EXPECT_EQ(dll.OpenConfigStream(path.c_str(), kRead, &b), 1);
  EXPECT_EQ(dll.CloseConfigStream(a), 1);
  EXPECT_EQ(dll.CloseConfigStream(b), 1);
}

TEST_F(ProfstoreDll, ProfilesCreateReadUpdateDelete) {
  std::wstring path = folder.Path(L"profiles.dat");
  void* h = nullptr;
  ASSERT_EQ(dll.OpenProfileStream(path.c_str(), kCreate, &h), 1);
  QUINCEDEVMODE dm;
  devmode::InitDefaults(&dm);
  // This must not be zero, or the zero expected when the profile is read back would prove nothing.
  dm.dmPrivate.dmUiPrinter = 0x1234;
  ASSERT_EQ(dll.SetProfile(h, L"Photos", &dm, 392), 1);
  dm.dmPublic.dmCopies = 3;
  // Setting a name that already exists replaces its record, so the read below must find 3 copies
  // and not the default.
  ASSERT_EQ(dll.SetProfile(h, L"Photos", &dm, 392), 1);
  ASSERT_EQ(dll.SetProfile(h, L"Drafts", &dm, 392), 1);
  EXPECT_EQ(dll.CloseProfileStream(h), 1);

  // Closing and reopening makes the reads below come from the file.
  ASSERT_EQ(dll.OpenProfileStream(path.c_str(), kWrite, &h), 1);
  QUINCEDEVMODE back{};
  ASSERT_EQ(dll.GetProfile(h, L"Photos", &back, 392), 1);
  EXPECT_EQ(back.dmPublic.dmCopies, 3);
  EXPECT_EQ(back.dmPrivate.dmUiPrinter, 0u);
  EXPECT_EQ(dll.GetProfile(h, L"Landscape", &back, 392), -10);
  EXPECT_EQ(dll.GetProfile(h, L"Photos", &back, 391), -3);
  ASSERT_EQ(dll.DelProfile(h, L"Photos"), 1);
  EXPECT_EQ(dll.GetProfile(h, L"Photos", &back, 392), -10);
  EXPECT_EQ(dll.DelProfile(h, L"Photos"), -10);
  EXPECT_EQ(dll.GetProfile(h, L"Drafts", &back, 392), 1);
  // A stream name the compound file cannot hold is a storage error.
  EXPECT_EQ(dll.SetProfile(h, L"a profile name far longer than thirty-one characters", &dm, 392), -10);
  EXPECT_EQ(dll.CloseProfileStream(h), 1);
}

// Watermarks and backgrounds are the same functions with their own sizes.
struct EntryFamily {
  const char* what;
  // The exact record size of the family; one byte more is refused with -3.
  std::uint32_t size;
  // Each of these points to a member of Exports that is itself a function pointer.
  // (dll.*f.open)(...) first picks the member out of dll and then calls through it, which is why
  // the inner parentheses are needed.
  profstore::api::OpenStreamFn Exports::*open;
  profstore::api::GetNamedFn Exports::*get;
  profstore::api::SetNamedFn Exports::*set;
  profstore::api::GetByIndexFn Exports::*getByIndex;
  profstore::api::SetByIndexFn Exports::*setByIndex;
};

TEST_F(ProfstoreDll, EntriesCreateReadUpdateFindDelete) {
  // family       size  open                   get                     set                     by number
  const EntryFamily families[] = {
      {"watermark", 608, &Exports::OpenWMStream, &Exports::GetWaterMark, &Exports::SetWaterMark,
       &Exports::GetWaterMarkFromIndex, &Exports::SetWaterMarkFromIndex},
      {"background", 596, &Exports::OpenBGStream, &Exports::GetBackground, &Exports::SetBackground,
       &Exports::GetBackgroundFromIndex, &Exports::SetBackgroundFromIndex},
  };
  // Both families use this one file. The second pass adds its own storage beside the watermarks,
  // and its entries are numbered from 1 again, so the same expectations hold for both.
  std::wstring path = folder.Path(L"entries.dat");
  for (const EntryFamily& f : families) {
    SCOPED_TRACE(f.what);
    const std::uint32_t size = f.size;
    void* h = nullptr;
    ASSERT_EQ((dll.*f.open)(path.c_str(), kCreate, &h), 1);
    // New names are numbered in the order they arrive: Draft gets 1, Confidential 2 and Copy 3.
    ASSERT_EQ((dll.*f.set)(h, L"Draft", Pattern(size, 1).data(), size), 1);
    ASSERT_EQ((dll.*f.set)(h, L"Confidential", Pattern(size, 2).data(), size), 1);
    ASSERT_EQ((dll.*f.set)(h, L"Copy", Pattern(size, 3).data(), size), 1);
    EXPECT_EQ((dll.*f.set)(h, L"Copy", Pattern(size, 3).data(), size + 1), -3);
    ASSERT_EQ(dll.DelWaterMark(h, L"Confidential"), 1);
    // Number 2 has just been freed, yet Sample is given 4, as the lookup after reopening shows.
    // Updating Draft on the next line keeps its number 1.
    ASSERT_EQ((dll.*f.set)(h, L"Sample", Pattern(size, 4).data(), size), 1);
    ASSERT_EQ((dll.*f.set)(h, L"Draft", Pattern(size, 5).data(), size), 1);  // update
    EXPECT_EQ(dll.CloseConfigStream(h), 1);

    ASSERT_EQ((dll.*f.open)(path.c_str(), kWrite, &h), 1);
    std::uint16_t n = 0;
    ASSERT_EQ(dll.GetIndexFromWMName(h, L"Sample", &n), 1);
    EXPECT_EQ(n, 4);
    ASSERT_EQ(dll.GetIndexFromWMName(h, L"Draft", &n), 1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(dll.GetIndexFromWMName(h, L"Confidential", &n), -10);
    std::vector<std::uint8_t> rec(size);
    ASSERT_EQ((dll.*f.get)(h, L"Draft", rec.data(), size), 1);
    EXPECT_EQ(rec, Pattern(size, 5));
    EXPECT_EQ((dll.*f.get)(h, L"Nothing", rec.data(), size), -10);
    // Only the low 16 bits of the number count: 65536 + 3 is read as 3, which is Copy.
    ASSERT_EQ((dll.*f.getByIndex)(h, 65536 + 3, rec.data(), size), 1);
    EXPECT_EQ(rec, Pattern(size, 3));
    // 10000 is outside the range of entry numbers and counts as an argument error, while 2 is a
    // valid number whose entry was deleted and gives -10.
    EXPECT_EQ((dll.*f.getByIndex)(h, 10000, rec.data(), size), -3);
    EXPECT_EQ((dll.*f.getByIndex)(h, 2, rec.data(), size), -10);
    // Setting by number replaces the content and leaves the name alone, so entry 3 is still called
    // Copy.
    ASSERT_EQ((dll.*f.setByIndex)(h, 3, Pattern(size, 6).data(), size), 1);
    // Names come back as at most 129 characters and a terminator, hence 130.
    wchar_t name[130];
    ASSERT_EQ(dll.GetWMNameFromIndex(h, name, 3), 1);
    EXPECT_EQ(std::wstring(name), L"Copy");

    // Enumeration: every entry once, then -10; EndFind starts again.
    std::set<std::wstring> seen;
    int r;
    // Three entries and the closing -10 take four calls. The limit of 8 stops an enumeration that
    // never ends, and r would then still be 1 and fail the check after the loop.
    for (int i = 0; i < 8; ++i) {
      // FindNextWM returns the name along with the record, FindNextBG only the number. The name is
      // therefore looked up by number for both families, and for watermarks the two must agree.
      r = f.size == 608 ? dll.FindNextWM(h, name, rec.data(), size, &n) : dll.FindNextBG(h, rec.data(), size, &n);
      if (r != 1) break;
      wchar_t by_number[130];
      ASSERT_EQ(dll.GetBGNameFromIndex(h, by_number, n), 1);
      if (f.size == 608) {
        EXPECT_EQ(std::wstring(name), std::wstring(by_number));
      }
      seen.insert(by_number);
    }
    EXPECT_EQ(r, -10);
    EXPECT_EQ(seen, (std::set<std::wstring>{L"Draft", L"Copy", L"Sample"}));
    EXPECT_EQ(dll.EndFindBG(h), 1);
    // Besides showing the restart, this leaves an enumeration in progress for the close further
    // down.
    EXPECT_EQ(f.size == 608 ? dll.FindNextWM(h, name, rec.data(), size, &n) : dll.FindNextBG(h, rec.data(), size, &n),
              1);

    ASSERT_EQ(dll.DelBackgroundFromIndex(h, 3), 1);
    EXPECT_EQ(dll.DelBackgroundFromIndex(h, 3), -10);
    // Deleting by number must remove the name as well, or this lookup would still find Copy.
    EXPECT_EQ(dll.GetIndexFromBGName(h, L"Copy", &n), -10);
    // Closing with an enumeration in progress releases everything: the file
    // can be opened exclusively again.
    EXPECT_EQ(dll.CloseBGStream(h), 1);
    ASSERT_EQ((dll.*f.open)(path.c_str(), kWrite, &h), 1);
    EXPECT_EQ(dll.CloseWMStream(h), 1);
  }
}

TEST_F(ProfstoreDll, OpeningRules) {
  // A new file created through any family has that family's storage at once.
  const profstore::api::OpenStreamFn Exports::*opens[] = {&Exports::OpenConfigStream, &Exports::OpenProfileStream,
                                                          &Exports::OpenWMStream, &Exports::OpenBGStream};
  int i = 0;
  for (auto open : opens) {
    // Each family gets a file of its own, because a file left by an earlier pass would hide a
    // failure to create one.
    std::wstring path = folder.Path(L"new" + std::to_wstring(i++) + L".dat");
    void* h = nullptr;
    ASSERT_EQ((dll.*open)(path.c_str(), kCreate, &h), 1);
    EXPECT_EQ(dll.CloseConfigStream(h), 1);
    EXPECT_EQ(StgIsStorageFile(path.c_str()), S_OK);
    // This open lacks the create bit, so it succeeds only if the first open already made the
    // family's storage.
    ASSERT_EQ((dll.*open)(path.c_str(), open == &Exports::OpenConfigStream ? kRead : kWrite, &h), 1);
    EXPECT_EQ(dll.CloseConfigStream(h), 1);
  }

  // A missing file without the create bit: -10 and a handle to close.
  std::wstring missing = folder.Path(L"missing.dat");
  void* h = nullptr;
  EXPECT_EQ(dll.OpenConfigStream(missing.c_str(), kRead, &h), -10);
  EXPECT_NE(h, nullptr);
  EXPECT_EQ(dll.CloseConfigStream(h), 1);
  EXPECT_FALSE(FileExists(missing));
  // A null place for the handle is reported as -1, like a null handle.
  EXPECT_EQ(dll.OpenWMStream(missing.c_str(), kWrite, nullptr), -1);
  EXPECT_EQ(dll.CloseConfigStream(nullptr), -1);
  EXPECT_EQ(dll.CloseProfileStream(nullptr), -1);

  // The create bit on an existing store keeps what it holds.
  std::wstring kept = folder.Path(L"kept.dat");
  ASSERT_EQ(dll.OpenWMStream(kept.c_str(), kCreate, &h), 1);
  ASSERT_EQ(dll.SetWaterMark(h, L"Keep", Pattern(608, 9).data(), 608), 1);
  ASSERT_EQ(dll.CloseWMStream(h), 1);
  ASSERT_EQ(dll.OpenWMStream(kept.c_str(), kCreate, &h), 1);
  std::vector<std::uint8_t> rec(608);
  EXPECT_EQ(dll.GetWaterMark(h, L"Keep", rec.data(), 608), 1);
  ASSERT_EQ(dll.CloseWMStream(h), 1);

  // No path: QV28PD.dat in the current directory.
  wchar_t here[MAX_PATH];
  // The current directory belongs to the whole process, so it is saved here and put back below
  // before other tests run.
  GetCurrentDirectoryW(MAX_PATH, here);
  ASSERT_TRUE(SetCurrentDirectoryW(folder.folder().c_str()));
  EXPECT_EQ(dll.OpenBGStream(nullptr, kCreate, &h), 1);
  EXPECT_EQ(dll.CloseBGStream(h), 1);
  SetCurrentDirectoryW(here);
  EXPECT_TRUE(FileExists(folder.Path(L"QV28PD.dat")));

  // The read-only attribute is cleared before opening.
  SetFileAttributesW(kept.c_str(), FILE_ATTRIBUTE_READONLY);
  ASSERT_EQ(dll.OpenWMStream(kept.c_str(), kWrite, &h), 1);
  EXPECT_EQ(dll.SetWaterMark(h, L"More", Pattern(608, 1).data(), 608), 1);
  EXPECT_EQ(dll.CloseWMStream(h), 1);
  // The attribute stays off after the close; the DLL does not restore it.
  EXPECT_FALSE(GetFileAttributesW(kept.c_str()) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(ProfstoreDll, APathLongerThan130CharactersIsRefusedNotCut) {
  // The first 130 characters alone would name a file in the test folder.
  std::wstring prefix = folder.Path(L"");
  // Pads the name to exactly 130 characters: a folder prefix of 60 gets 66 letters and the 4 of
  // the extension. The prefix must not be longer than 126, or the unsigned subtraction would wrap.
  std::wstring cut = prefix + std::wstring(130 - prefix.size() - 4, L'p') + L".dat";
  ASSERT_EQ(cut.size(), 130u);
  std::wstring fits = cut;
  void* h = nullptr;
  // A path of exactly 130 characters is still accepted, which pins the limit.
  ASSERT_EQ(dll.OpenWMStream(fits.c_str(), kCreate, &h), 1);
  ASSERT_EQ(dll.SetWaterMark(h, L"Other file", Pattern(608, 1).data(), 608), 1);
  ASSERT_EQ(dll.CloseWMStream(h), 1);

  std::wstring longer = cut + L"x";
  EXPECT_EQ(dll.OpenWMStream(longer.c_str(), kCreate, &h), -10);
  // The handle from a refused open can still be passed to the other calls, which answer -10 until
  // it is closed.
  EXPECT_EQ(dll.SetWaterMark(h, L"Lost", Pattern(608, 2).data(), 608), -10);
  EXPECT_EQ(dll.CloseWMStream(h), 1);
  EXPECT_FALSE(FileExists(longer));
  ASSERT_EQ(dll.OpenWMStream(fits.c_str(), kWrite, &h), 1);
  std::uint16_t n = 0;
  // If the longer path had been cut to 130 characters, the entry would have landed in this file.
  EXPECT_EQ(dll.GetIndexFromWMName(h, L"Lost", &n), -10);
  EXPECT_EQ(dll.CloseWMStream(h), 1);
}

TEST_F(ProfstoreDll, StorageErrorsOfLockedReadOnlyAndCorruptFiles) {
  std::wstring path = folder.Path(L"locked.dat");
  void* a = nullptr;
  void* b = nullptr;
  // This handle stays open during the next three attempts, which fail in every mode, reading
  // included.
  ASSERT_EQ(dll.OpenWMStream(path.c_str(), kCreate, &a), 1);
  // Held exclusively by the first handle.
  EXPECT_EQ(dll.OpenWMStream(path.c_str(), kWrite, &b), -10);
  EXPECT_EQ(dll.CloseWMStream(b), 1);
  EXPECT_EQ(dll.OpenConfigStream(path.c_str(), kRead, &b), -10);
  EXPECT_EQ(dll.CloseConfigStream(b), 1);
  EXPECT_EQ(dll.OpenWMStream(path.c_str(), kCreate, &b), -10);
  EXPECT_EQ(dll.CloseWMStream(b), 1);
  EXPECT_EQ(dll.CloseWMStream(a), 1);

  // Opened for reading, the entry storages are read, never written; one that
  // does not exist yet is not created.
  EXPECT_EQ(dll.OpenWMStream(path.c_str(), kRead, &a), 1);
  EXPECT_EQ(dll.SetWaterMark(a, L"x", Pattern(608, 1).data(), 608), -10);
  EXPECT_EQ(dll.CloseWMStream(a), 1);
  // This file has only ever been opened for watermarks, so there is no background storage to read.
  EXPECT_EQ(dll.OpenBGStream(path.c_str(), kRead, &a), -10);
  EXPECT_EQ(dll.CloseBGStream(a), 1);

  // Not a compound file: refused, and left as it was even with the create bit.
  std::wstring corrupt = folder.Path(L"corrupt.dat");
  // The array includes its terminating zero. That byte is written to the file too and takes part
  // in the comparison at the end.
  const char garbage[] = "this is not a compound file at all, just some bytes";
  WriteFileBytes(corrupt, garbage, sizeof garbage);
  for (std::uint32_t mode : {kRead, kWrite, kCreate}) {
    EXPECT_EQ(dll.OpenConfigStream(corrupt.c_str(), mode, &a), -10) << mode;
    EXPECT_EQ(dll.CloseConfigStream(a), 1);
    EXPECT_EQ(dll.OpenProfileStream(corrupt.c_str(), mode, &a), -10) << mode;
    EXPECT_EQ(dll.CloseProfileStream(a), 1);
  }
  // A store cut short after its header.
  const std::vector<std::uint8_t> image = testsupport::ReadFileBytes(path);
  // The image has to be longer than both cuts, or a cut file would be a complete store and its
  // open would rightly succeed. A compound file's header takes the first 512 bytes.
  ASSERT_GT(image.size(), 1024u);
  for (std::size_t cut : {std::size_t{512}, std::size_t{1024}}) {
    std::wstring part = folder.Path(L"cut" + std::to_wstring(cut) + L".dat");
    WriteFileBytes(part, image.data(), cut);
    EXPECT_EQ(dll.OpenWMStream(part.c_str(), kWrite, &a), -10) << cut;
    EXPECT_EQ(dll.CloseWMStream(a), 1);
  }
  // Read again only after all the opens above, so a change made by any of the three modes would
  // show.
  const std::vector<std::uint8_t> now = testsupport::ReadFileBytes(corrupt);
  EXPECT_EQ(std::vector<char>(now.begin(), now.end()), std::vector<char>(garbage, garbage + sizeof garbage));
}

// A store as a damaged disk or an earlier build may leave it, made with the
// platform's own calls.
void WriteStream(IStorage* storage, const wchar_t* name, const void* data, std::size_t size) {
  IStream* stream = nullptr;
  // Elements inside a storage have to be opened with exclusive sharing; the platform refuses other
  // sharing modes for them.
  ASSERT_EQ(storage->CreateStream(name, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream), S_OK);
  ULONG put = 0;
  // With size 0 the stream is created but stays empty, which the Empty profile below relies on.
  if (size) stream->Write(data, static_cast<ULONG>(size), &put);
  stream->Release();
}

std::vector<std::uint8_t> NameBytes(const std::wstring& name, std::size_t bytes) {
  std::vector<std::uint8_t> out(bytes, 0);
  // Copies no more than the buffer holds, at two bytes a character. A name that fills it
  // completely gets no terminator: 300 characters in 600 bytes leave no room for one.
  std::memcpy(out.data(), name.data(), std::min(bytes, name.size() * 2));
  return out;
}

TEST_F(ProfstoreDll, DamagedStoreContentGivesErrorsNotCrashes) {
  std::wstring path = folder.Path(L"damaged.dat");
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root), S_OK);
  IStorage* sub = nullptr;
  ASSERT_EQ(root->CreateStorage(L"Config", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &sub), S_OK);
  profstore::ConfigRecord config{};
  config.mediaCount = 1;
  config.srcFormCount = 2;          // one record in the stream
  config.dstFormCount = 0x80000000;  // x 100 wraps to 0 in 32 bits
  config.resCount = 1;               // no stream at all
  WriteStream(sub, L"Config", &config, sizeof config);
  profstore::MediaRecord media{259, {}};
  for (char16_t& ch : media.name) ch = u'M';  // no terminator
  WriteStream(sub, L"Media", &media, sizeof media);
  WriteStream(sub, L"SrcForm", Pattern(100, 1).data(), 100);
  sub->Release();
  ASSERT_EQ(root->CreateStorage(L"WaterMark", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &sub), S_OK);
  WriteStream(sub, L"Index1", NameBytes(L"half", 260).data(), 260);  // no content
  // Six bytes of name and four of zeros, far short of the 260 in the other name streams.
  WriteStream(sub, L"Index2", NameBytes(L"cut", 10).data(), 10);
  WriteStream(sub, L"Content2", Pattern(608, 2).data(), 608);
  WriteStream(sub, L"Content3", Pattern(608, 3).data(), 608);          // no name
  WriteStream(sub, L"Index4", NameBytes(std::wstring(300, L'x'), 600).data(), 600);
  WriteStream(sub, L"Content4", Pattern(608, 4).data(), 608);
  // Entry numbers start at 1, so this pair is complete but must not be found by name or by
  // enumeration.
  WriteStream(sub, L"Index0", NameBytes(L"zero", 260).data(), 260);
  WriteStream(sub, L"Content0", Pattern(608, 0).data(), 608);
  // The part after Index is not a number, so this stream names no entry.
  WriteStream(sub, L"IndexAB", NameBytes(L"letters", 260).data(), 260);
  WriteStream(sub, L"LastIndex", "\x01", 1);
  sub->Release();
  ASSERT_EQ(root->CreateStorage(L"Profile", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &sub), S_OK);
  WriteStream(sub, L"Empty", nullptr, 0);
  WriteStream(sub, L"Long", Pattern(1000, 5).data(), 1000);
  sub->Release();
  // Everything must be released before the DLL opens the file, because this root holds it
  // exclusively.
  root->Release();

  void* h = nullptr;
  ASSERT_EQ(dll.OpenConfigStream(path.c_str(), kRead, &h), 1);
  ASSERT_EQ(dll.GetMedia(h, &media, 132), 1);
  // The stored name fills all 64 characters. The DLL puts a terminator in the last one, so 63
  // letters are left and the caller can treat the field as a string.
  EXPECT_EQ(std::u16string(media.name, 64), std::u16string(63, u'M') + u'\0');
  std::vector<std::uint8_t> forms(200);
  // The buffer matches the count of 2, so the size is accepted. The stream holds only 100 of the
  // 200 bytes, and that is a storage error.
  EXPECT_EQ(dll.GetSrcForm(h, forms.data(), 200), -10);
  // 0x80000000 * 100 is 0x3200000000, whose low 32 bits are 0. A size check done in 32 bits would
  // take this empty buffer as a match.
  EXPECT_EQ(dll.GetDstForm(h, forms.data(), 0), -3);
  std::uint32_t res = 0;
  EXPECT_EQ(dll.GetRes(h, &res, 4), -10);
  EXPECT_EQ(dll.CloseConfigStream(h), 1);

  ASSERT_EQ(dll.OpenWMStream(path.c_str(), kWrite, &h), 1);
  std::vector<std::uint8_t> rec(608);
  wchar_t name[200];
  // The filler shows how far the DLL writes into the buffer.
  std::fill(std::begin(name), std::end(name), L'#');
  std::uint16_t n = 0;
  // Only entry 4 has a name and a content; its name is cut to 129 characters.
  ASSERT_EQ(dll.FindNextWM(h, name, rec.data(), 608, &n), 1);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(std::wstring(name), std::wstring(129, L'x'));
  // 129 characters and the terminator take places 0 to 129, so place 130 must still hold the
  // filler.
  EXPECT_EQ(name[130], L'#');
  EXPECT_EQ(rec, Pattern(608, 4));
  EXPECT_EQ(dll.FindNextWM(h, name, rec.data(), 608, &n), -10);
  // This entry has a name stream but no content, so it cannot be read by name.
  EXPECT_EQ(dll.GetWaterMark(h, L"half", rec.data(), 608), -10);
  EXPECT_EQ(dll.GetWaterMark(h, L"zero", rec.data(), 608), -10);
  // Reading by number needs only the content, so entry 3 can be read although it has no name.
  EXPECT_EQ(dll.GetWaterMarkFromIndex(h, 3, rec.data(), 608), 1);
  ASSERT_EQ(dll.GetWMNameFromIndex(h, name, 4), 1);
  EXPECT_EQ(std::wstring(name), std::wstring(129, L'x'));
  // A new entry takes the first number no stream uses.
  ASSERT_EQ(dll.SetWaterMark(h, L"new", Pattern(608, 9).data(), 608), 1);
  ASSERT_EQ(dll.GetIndexFromWMName(h, L"new", &n), 1);
  // Numbers 1 to 4 are each taken by at least one stream, even where the entry is only half there:
  // 1 and 2 have names, 3 has a content and 4 has both.
  EXPECT_EQ(n, 5);
  EXPECT_EQ(dll.CloseWMStream(h), 1);

  ASSERT_EQ(dll.OpenProfileStream(path.c_str(), kWrite, &h), 1);
  std::vector<std::uint8_t> profile(392, 0xCC);
  // An empty stream counts as a profile of length 0: the read succeeds and zeroes the whole
  // record.
  ASSERT_EQ(dll.GetProfile(h, L"Empty", profile.data(), 392), 1);
  EXPECT_EQ(profile, std::vector<std::uint8_t>(392, 0));
  ASSERT_EQ(dll.GetProfile(h, L"Long", profile.data(), 392), 1);
  std::vector<std::uint8_t> head = Pattern(1000, 5);
  // A longer stream is read up to 392 bytes and the rest ignored. Bytes 376 to 379 come back as
  // stored, 29 being the first, because that field is cleared when a profile is written and not
  // when it is read.
  head.resize(392);
  EXPECT_EQ(profile, head);
  EXPECT_EQ(dll.CloseProfileStream(h), 1);
}

}  // namespace
