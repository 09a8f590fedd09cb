// Binding of the image, tone and catalog libraries over the fake loader:
// where they load from, the refusal messages, the tone table file naming
// and the wrappers without a handle.
#include <gtest/gtest.h>

#include <cstring>

#include "scanner/panel/tests/test_context.h"

namespace {

using panel_test::Calls;
using panel_test::FakeLibrary;
using panel_test::kInstall;

// Checks how the image, tone and catalog libraries are bound, using a fake loader whose map from
// path to library decides what can be loaded. For image and tone, Bind gives 0 on success, -1 when
// no file loads and -2 - n when name n is missing; the catalog gives 1 or 0 and shows no message.
// Each test has its own TestContext, but Calls() is shared between tests, so it is either reset or
// compared by difference. The ToneTables tests work one level higher, through OpenToneLibrary, and
// check which table files it asks for.
const std::string kFolder = kInstall;
// Messages are expected to end with this text, line break included, both when no file loads and
// when a name is missing.
const std::string kNoFile = "The specified module could not be found.\r\n";

// Nothing is planted in the loader, so both candidates are tried, PixCoreS.dll first, yet the
// single message names only PixCore.dll.
TEST(BindPixCore, LoadsOnlyFromTheFolderAndNamesPixCoreWhenNoneLoads) {
  panel_test::TestContext t;
  EXPECT_EQ(t.libraries.image.Bind(t.fake.Env(), kFolder), -1);
  const std::vector<std::string> tried = {kFolder + "\\PixCoreS.dll", kFolder + "\\PixCore.dll"};
  EXPECT_EQ(t.fake.loader.tried, tried) << "never by a bare name";
  ASSERT_EQ(t.fake.screen.messages.size(), 1u);
  EXPECT_EQ(t.fake.screen.messages[0].text, "PixCore.dll" + kNoFile);
  EXPECT_EQ(t.fake.screen.messages[0].style, 0u);

  // Cleared so that the next check sees only attempts made for the relative folder.
  t.fake.loader.tried.clear();
  EXPECT_EQ(t.libraries.image.Bind(t.fake.Env(), "Twain_32\\TX6200"), -1);
  EXPECT_TRUE(t.fake.loader.tried.empty()) << "a relative folder is never searched";
}

// Removes one name at a time from an otherwise complete library. The code starts at -2 for name 0,
// then -3 for name 1, which keeps -1 free for a file that did not load. A fresh context each round
// lets the message and module counts start from zero.
TEST(BindPixCore, EveryMissingNameRefusesWithItsOwnCode) {
  for (int n = 0; n < panel::kPixNameCount; ++n) {
    panel_test::TestContext t;
    FakeLibrary library;
    library.missing.insert(panel::kPixNames[n]);
    t.fake.loader.libraries[kFolder + "\\PixCoreS.dll"] = library;
    ASSERT_EQ(t.libraries.image.Bind(t.fake.Env(), kFolder), -2 - n) << panel::kPixNames[n];
    EXPECT_FALSE(t.libraries.image.Bound());
    // A count back at zero shows that the refused module was unloaded, not just left unused.
    EXPECT_EQ(t.fake.loader.loaded, 0) << "released";
    ASSERT_EQ(t.fake.screen.messages.size(), 1u);
    EXPECT_EQ(t.fake.screen.messages[0].text, "PixCore.dll v1.6.0.23 or laster vesion is required:\n" + kNoFile);
  }
}

// Three names are missing but one code and one message result, those of DoImageProcessEx. The
// Hebrew setting changes the message style from the 0 of the first test to 0x141000.
TEST(BindPixCore, EarlierLibraryAloneIsRefusedAndRightToLeftStyle) {
  panel_test::TestContext t;
  t.fake.facts.language = 0x040D;  // Hebrew
  FakeLibrary earlier;
  earlier.missing = {"DoImageProcessEx", "TruncateImg", "AutoDetectInfoColor"};
  t.fake.loader.libraries[kFolder + "\\PixCore.dll"] = earlier;
  EXPECT_EQ(t.libraries.image.Bind(t.fake.Env(), kFolder), -2 - panel::kDoImageProcessEx);
  ASSERT_EQ(t.fake.screen.messages.size(), 1u);
  EXPECT_EQ(t.fake.screen.messages[0].style, 0x141000u);

  t.fake.facts.language = 0x0C01;  // Arabic (Egypt)
  // The refused PixCore.dll stays planted. PixCoreS.dll is tried before it and is complete, so it
  // binds and only one module is loaded.
  t.fake.loader.libraries[kFolder + "\\PixCoreS.dll"] = FakeLibrary();
  EXPECT_EQ(t.libraries.image.Bind(t.fake.Env(), kFolder), 0);
  EXPECT_EQ(t.fake.loader.loaded, 1);
  EXPECT_EQ(t.libraries.image.Bind(t.fake.Env(), kFolder), 0);
  EXPECT_EQ(t.fake.loader.loaded, 1) << "binding again releases the first module";
}

// Goes through the three outcomes in turn on one object: no file, a missing name, then a full
// library. A failed Bind must therefore leave the object fit for another try.
TEST(BindToneGrid, MessagesAndHandleLessWrappers) {
  panel_test::TestContext t;
  EXPECT_EQ(t.libraries.tone.Bind(t.fake.Env(), kFolder), -1);
  EXPECT_EQ(t.fake.screen.messages.back().text, "ToneGrid.dll" + kNoFile);
  FakeLibrary library = panel_test::ToneGridLibrary();
  library.missing.insert("ReadTableEx");
  t.fake.loader.libraries[kFolder + "\\ToneGrid.dll"] = library;
  EXPECT_EQ(t.libraries.tone.Bind(t.fake.Env(), kFolder), -2 - panel::kReadTableEx);
  EXPECT_EQ(t.fake.screen.messages.back().text, "ToneGrid.dll v1.0.2.1 or laster vesion is required:\n" + kNoFile);

  t.fake.loader.libraries[kFolder + "\\ToneGrid.dll"] = panel_test::ToneGridLibrary();
  ASSERT_EQ(t.libraries.tone.Bind(t.fake.Env(), kFolder), 0);
  // The library is bound here but no grid exists, and the wrappers answer 0 or null by themselves.
  EXPECT_EQ(t.libraries.tone.CombineOneTable(3), 0) << "no table set yet";
  EXPECT_EQ(t.libraries.tone.GetMapHistogram(0), nullptr);
  EXPECT_EQ(t.libraries.tone.ReadTable("a", "b"), 0);
  t.libraries.tone.NewToneGrid(8);
  // The 7 differs from the wrapper's own 0, so it shows that the call now reaches the library.
  EXPECT_EQ(t.libraries.tone.CombineOneTable(3), 7);
  t.libraries.tone.FreeToneGrid();
  EXPECT_EQ(t.libraries.tone.Handle(), nullptr);
  EXPECT_EQ(t.libraries.tone.CombineOneTable(3), 0) << "after FreeToneGrid";
}

TEST(BindTargetApp, CatalogAroundEachOperation) {
  panel_test::TestContext t;
  panel::CatalogLibrary& catalog = t.libraries.catalog;
  const std::string path = kFolder + "\\TargetApp.dll";
  // A null path, an absent file and a bare name each give 0. Nothing is planted yet, so none of
  // them can load.
  EXPECT_EQ(catalog.Bind(t.fake.loader, nullptr), 0);
  EXPECT_EQ(catalog.Bind(t.fake.loader, path.c_str()), 0);
  EXPECT_EQ(catalog.Bind(t.fake.loader, "TargetApp.dll"), 0);
  EXPECT_TRUE(t.fake.screen.messages.empty()) << "no message for the catalog";
  // E_FAIL as a signed 32-bit value is what the wrappers return while no catalog object exists.
  EXPECT_EQ(catalog.CloseFile(), static_cast<std::int32_t>(0x80004005));
  EXPECT_EQ(catalog.FindNext(nullptr), static_cast<std::int32_t>(0x80004005));

  // One missing name refuses the whole library, and the module is released again.
  FakeLibrary lacking = panel_test::TargetAppLibrary();
  lacking.missing.insert("WriteJobApCat");
  t.fake.loader.libraries[path] = lacking;
  EXPECT_EQ(catalog.Bind(t.fake.loader, path.c_str()), 0);
  EXPECT_EQ(t.fake.loader.loaded, 0);

  t.fake.loader.libraries[path] = panel_test::TargetAppLibrary();
  // The counters may hold calls from earlier tests, so the checks below compare against these
  // starting values.
  const int made = Calls().catalogsMade, freed = Calls().catalogsFreed;
  ASSERT_EQ(catalog.Bind(t.fake.loader, path.c_str()), 1);
  EXPECT_EQ(Calls().catalogsMade, made + 1);
  EXPECT_EQ(catalog.CloseFile(), 0);
  // Unbind frees the catalog object that Bind made and clears the pointer, so later calls fall
  // back to E_FAIL and a second Unbind finds nothing to do.
  EXPECT_EQ(catalog.Unbind(t.fake.loader), 1);
  EXPECT_EQ(Calls().catalogsFreed, freed + 1);
  EXPECT_EQ(catalog.Catalog(), nullptr);
  EXPECT_EQ(catalog.CloseFile(), static_cast<std::int32_t>(0x80004005));
  EXPECT_EQ(catalog.Unbind(t.fake.loader), 0) << "nothing bound";
}

// SetUp plants a complete ToneGrid.dll and clears the shared call record, so values left by an
// earlier test cannot satisfy a check.
struct ToneTables : ::testing::Test {
  panel_test::TestContext t;
  void SetUp() override {
    t.fake.loader.libraries[kFolder + "\\ToneGrid.dll"] = panel_test::ToneGridLibrary();
    Calls() = {};
  }
  // strncpy fills the rest of the 31 bytes with zeros, so an empty name wipes the one before it.
  // The loop over refused names depends on this.
  void Names(const char* first, const char* second) {
    std::strncpy(t.context->DeviceRecord().tableFile, first, 31);
    std::strncpy(t.context->DeviceRecord().secondTableFile, second, 31);
  }
};

// A name without extension goes to ReadTableEx with a variant letter added: "abc" becomes "abcD"
// with the default launch data and "abcA" with variant 0. The kinds drop from 7 to 1 without a
// film unit.
TEST_F(ToneTables, BaseNameWithVariantAndKinds) {
  Names("abc", "");
  ASSERT_EQ(t.context->OpenToneLibrary(), 1);
  EXPECT_EQ(Calls().newToneGridDepth, 8);
  EXPECT_EQ(Calls().readTableExKinds, 7) << "film unit attached";
  EXPECT_EQ(Calls().readTableExFolder, kFolder + "\\");
  EXPECT_EQ(Calls().readTableExBase, "abcD");

  panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
  launch.device.filmUnit = 0;
  launch.device.tableVariant = 0;
  // The launch data goes in at construction, so the changed device needs a second context, with
  // its own library planted because SetUp served only the first.
  panel_test::TestContext reflective(launch);
  reflective.fake.loader.libraries[kFolder + "\\ToneGrid.dll"] = panel_test::ToneGridLibrary();
  std::strncpy(reflective.context->DeviceRecord().tableFile, "abc", 31);
  ASSERT_EQ(reflective.context->OpenToneLibrary(), 1);
  EXPECT_EQ(Calls().readTableExKinds, 1);
  EXPECT_EQ(Calls().readTableExBase, "abcA");
}

// The extension is recognised in either case, and the two files go to ReadTable by full path.
TEST_F(ToneTables, BinPairReadsBothFiles) {
  Names("x.BIN", "y.bin");
  ASSERT_EQ(t.context->OpenToneLibrary(), 1);
  EXPECT_EQ(Calls().readTable1, kFolder + "\\x.BIN");
  EXPECT_EQ(Calls().readTable2, kFolder + "\\y.bin");
}

TEST_F(ToneTables, RefusedNamesAndFailedReadsShowTheTranslatedMessage) {
  // Covers a parent folder, a slash, a drive letter, a bad second file of a pair, no name at all
  // and two dots inside a name.
  const std::pair<const char*, const char*> cases[] = {
      {"..\\abc", ""}, {"a/b", ""}, {"c:abc", ""}, {"x.bin", "..\\y.bin"}, {"", ""}, {"ab..c", ""},
  };
  for (const auto& names : cases) {
    Calls() = {};
    t.fake.screen.messages.clear();
    Names(names.first, names.second);
    EXPECT_EQ(t.context->OpenToneLibrary(), 0) << names.first << " " << names.second;
    // The record holds -1 after a reset, so this proves that ReadTableEx was not called.
    EXPECT_EQ(Calls().readTableExKinds, -1) << "nothing read: " << names.first;
    EXPECT_TRUE(Calls().readTable1.empty());
    ASSERT_EQ(t.fake.screen.messages.size(), 1u);
    EXPECT_EQ(t.fake.screen.messages[0].text, "[tr]Mapping table file open error!\nPlease re-install the driver.");
    EXPECT_EQ(t.fake.screen.messages[0].style, 0x41000u);
  }
  // From here the name is valid and the read itself fails. The style is the 0x41000 from above
  // plus 0x100000 for right-to-left text.
  Calls().readResult = 0;
  t.fake.facts.language = 0x0401;
  Names("abc", "");
  t.fake.screen.messages.clear();
  EXPECT_EQ(t.context->OpenToneLibrary(), 0);
  EXPECT_EQ(t.fake.screen.messages.at(0).style, 0x141000u) << "right-to-left for Arabic";
}

}  // namespace
