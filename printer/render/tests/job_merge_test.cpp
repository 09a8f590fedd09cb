// The three-layer job settings record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "printer/render/core/job_merge.h"

namespace {

using namespace rasterdrv;

// A settings store held in memory. Its default paper and orientation differ from those of
// InitDefaults, so a test can tell a value that came from the store from a built-in one.
class FakeStore : public SettingsStore {
 public:
  // When false, both reads fail and leave the caller's output untouched.
  bool readable = true;
  StoreConfig config{};
  // The two lists share no paper number, so a size found for paper 1, 9 or 70 comes from dst and
  // not from src.
  std::vector<FormRecord> src, dst;

  FakeStore() {
    devmode::InitDefaults(&config.defaults);
    config.defaults.dmPublic.dmPaperSize = 1;  // the store's default: Letter, landscape
    config.defaults.dmPublic.dmOrientation = 2;
    dst.push_back(Form(1, 2, 850, 1100));     // Letter in 0.01 inch
    dst.push_back(Form(9, 1, 2100, 2970));    // A4 in 0.1 mm
    dst.push_back(Form(70, 3, 1240, 1748));   // A6 in 1/300 inch
    src.push_back(Form(5, 2, 850, 1400));     // Legal, as an application paper
  }
  // Every form gets the same margins, and members not set here are zero. Width and length are in
  // the given unit, not yet in tenths of a millimetre.
  static FormRecord Form(int paper, int unit, int width, int length) {
    FormRecord f{};
    f.paperSize = paper;
    f.unit = unit;
    f.width = width;
    f.length = length;
    f.marginLeft = 30;
    f.marginTop = 31;
    f.marginRight = 32;
    f.marginBottom = 33;
    return f;
  }
  bool ReadConfig(StoreConfig* out) override {
    if (readable) *out = config;
    return readable;
  }
  // The source flag picks the application papers; otherwise the output papers are returned. The
  // list is replaced, not appended to.
  bool ReadForms(bool source, std::vector<FormRecord>* forms) override {
    if (!readable) return false;
    *forms = source ? src : dst;
    return true;
  }
};

// An application's record with the default settings. The copy includes the terminating zero: 15
// units, 30 bytes. Tests set dmFields themselves to say which public members count.
QUINCEDEVMODE App() {
  QUINCEDEVMODE dm;
  devmode::InitDefaults(&dm);
  const char16_t name[] = u"Office printer";
  std::memcpy(dm.dmPublic.dmDeviceName, name, sizeof name);
  return dm;
}

// Built from the address of dm, so dm must outlive the use of the result.
RecordBytes Bytes(const QUINCEDEVMODE& dm) { return {&dm, sizeof dm}; }

// Unit 2 is value * 254 / 100 and unit 3 is value * 254 / 300, with the fraction dropped: 1240 *
// 254 / 300 = 1049.87 gives 1049. Unit 1 and the unknown unit 9 leave the value as it is, and a
// negative value keeps its sign.
TEST(JobMerge, FormUnitsConvertToTenthMillimetres) {
  struct Case {
    std::int32_t value, unit, expected;
  };
  //  value  unit  tenths of a mm
  const Case cases[] = {{850, 2, 2159}, {1100, 2, 2794}, {2100, 1, 2100}, {1240, 3, 1049}, {777, 9, 777}, {-850, 2, -2159}};
  for (const Case& c : cases) EXPECT_EQ(FormToTenthMm(c.value, c.unit), c.expected) << c.value << " unit " << c.unit;
}

// Layers apply in the order store, printer, application, and a public member counts if its
// dmFields bit is set. Orientation goes 2 in the store, 1 from the printer, and stays 1 because
// the application's bit is clear.
TEST(JobMerge, EachLayerWinsWhereItSaysSo) {
  FakeStore store;
  QUINCEDEVMODE printer = App();
  printer.dmPublic.dmFields = 0x1 | 0x100;  // orientation and copies only
  printer.dmPublic.dmOrientation = 1;
  printer.dmPublic.dmCopies = 3;
  QUINCEDEVMODE app = App();
  app.dmPublic.dmFields = 0x2 | 0x400 | 0x2000000;  // paper, quality, media; no orientation
  app.dmPublic.dmPaperSize = 1;
  app.dmPublic.dmOrientation = 2;     // ignored: its bit is not set
  app.dmPublic.dmPrintQuality = 300;  // a dpi value: ignored
  app.dmPublic.dmMediaType = 262;
  app.dmPrivate.dmBrightness = 3;

  QUINCEDEVMODE job;
  BuildJobDevmode(&store, Bytes(printer), Bytes(app), &job);
  EXPECT_EQ(job.dmPublic.dmOrientation, 1);  // the printer's
  EXPECT_EQ(job.dmPublic.dmCopies, 3);
  EXPECT_EQ(job.dmPublic.dmPaperSize, 1);
  // 850 hundredths of an inch are 850 * 254 / 100 = 2159. The application's record set no width
  // itself.
  EXPECT_EQ(job.dmPublic.dmPaperWidth, 2159);  // from the form, converted
  EXPECT_EQ(job.dmPublic.dmPaperLength, 2794);
  EXPECT_EQ(job.dmPublic.dmPrintQuality, -2);  // the earlier layer's quality
  EXPECT_EQ(job.dmPublic.dmMediaType, 262u);
  EXPECT_EQ(job.dmPrivate.dmBrightness, 3);  // the application's private part
  EXPECT_EQ(job.dmPublic.dmDeviceName[0], u'O');
  EXPECT_EQ(job.dmPublic.dmSize, 220);
  EXPECT_EQ(job.dmPublic.dmSpecVersion, 0x401);
}

// The limits are 2159 by 3550 for an upright sheet. A sheet wider than long has them exchanged, so
// 4000 by 500 becomes 3550 wide, and its length is raised to the minimum of 880.
TEST(JobMerge, CustomPaperAndLimits) {
  struct Case {
    std::int16_t paper, width, length;
    std::int16_t out_width, out_length;
  };
  //  paper  width  length   job width  length
  const Case cases[] = {
      {256, 0, 0, 2100, 2970},       // custom without sizes
      {256, 1500, 2000, 1500, 2000}, // custom within limits
      {256, 3000, 4000, 2159, 3550}, // held to the limits
      {256, 4000, 500, 3550, 880},   // wider than long
      {999, 1200, 1800, 1200, 1800}, // unknown paper keeps its sizes
  };
  for (const Case& c : cases) {
    FakeStore store;
    QUINCEDEVMODE app = App();
    app.dmPublic.dmFields = 0x2 | 0x4 | 0x8;
    app.dmPublic.dmPaperSize = c.paper;
    app.dmPublic.dmPaperWidth = c.width;
    app.dmPublic.dmPaperLength = c.length;
    QUINCEDEVMODE job;
    // An empty printer layer is allowed: the application's record is then merged straight onto the
    // store's default.
    BuildJobDevmode(&store, {nullptr, 0}, Bytes(app), &job);
    EXPECT_EQ(job.dmPublic.dmPaperSize, c.paper);
    EXPECT_EQ(job.dmPublic.dmPaperWidth, c.out_width) << c.width << "x" << c.length;
    EXPECT_EQ(job.dmPublic.dmPaperLength, c.out_length) << c.width << "x" << c.length;
  }
}

// Older records have a shorter public part, so the private part has to be found at the incoming
// dmSize and written at the job's own. Here bytes 188 to 207 of the input land at 220 to 239 of
// the job.
TEST(JobMerge, SmallerRecordsMergeTheirOwnSizeAndUnusableOnesNot) {
  FakeStore store;
  // A 188-byte public part (dmSpecVersion 0x320) with a 20-byte private part.
  std::vector<std::uint8_t> old(188 + 20, 0);
  QUINCEDEVMODE src = App();
  src.dmPublic.dmFields = 0x1;
  src.dmPublic.dmOrientation = 1;
  std::memcpy(old.data(), &src, 188);
  // Bytes 68 and 70 are the low bytes of dmSize and dmDriverExtra. The high bytes copied from src
  // are already zero, as 220 and 172 fit in one byte.
  old[68] = 188;
  old[70] = 20;
  std::memset(old.data() + 188, 0x5A, 20);
  QUINCEDEVMODE job;
  BuildJobDevmode(&store, {nullptr, 0}, {old.data(), old.size()}, &job);
  EXPECT_EQ(job.dmPublic.dmSize, 220);
  EXPECT_EQ(job.dmPublic.dmDriverExtra, 172);
  EXPECT_EQ(job.dmPublic.dmSpecVersion, 0x401);
  EXPECT_EQ(job.dmPublic.dmOrientation, 1);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&job);
  EXPECT_EQ(bytes[220], 0x5A);
  EXPECT_EQ(bytes[239], 0x5A);
  EXPECT_EQ(bytes[240], 0);  // past the incoming private part

  // dmSize 200 with dmSpecVersion 0 has no size key: not merged.
  std::vector<std::uint8_t> odd(200, 0);
  std::memcpy(odd.data(), &src, 200);
  odd[64] = odd[65] = 0;
  odd[68] = 200;
  odd[70] = 0;
  // The baseline is the store's default alone. A refused record must return 0 and leave every byte
  // of the job as it was.
  QUINCEDEVMODE before;
  BuildJobDevmode(&store, {nullptr, 0}, {nullptr, 0}, &before);
  QUINCEDEVMODE after = before;
  EXPECT_EQ(MergeDevmode(&store, {odd.data(), odd.size()}, &after), 0);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST(JobMerge, IncomingRecordIsReadOnlyAsFarAsItGoes) {
  FakeStore store;
  // Claims 220 + 172 but only 230 bytes are there.
  QUINCEDEVMODE src = App();
  src.dmPublic.dmFields = 0;
  // The whole public part of 220 bytes and the first 10 private bytes. The vector holds no more
  // than that, so a read that trusted the claimed 392 would run off the allocation.
  std::vector<std::uint8_t> cut(reinterpret_cast<std::uint8_t*>(&src), reinterpret_cast<std::uint8_t*>(&src) + 230);
  QUINCEDEVMODE job;
  BuildJobDevmode(&store, {nullptr, 0}, {nullptr, 0}, &job);
  EXPECT_EQ(MergeDevmode(&store, {cut.data(), cut.size()}, &job), 1);  // ASan guards the bound
}

// Form 9 exists in dst and not in src, so a match proves which list was searched. The form
// supplies the margins as well as the size.
TEST(JobMerge, OutputPaperFromTheDestinationForms) {
  FakeStore store;
  QUINCEDEVMODE app = App();
  app.dmPrivate.dmPrivateFields |= devmode::kBitOutPaperFromForm;
  app.dmPrivate.dmOutPaperSize = 9;
  QUINCEDEVMODE job;
  BuildJobDevmode(&store, {nullptr, 0}, Bytes(app), &job);
  EXPECT_EQ(job.dmPrivate.dmOutPaperWidth, 2100);
  EXPECT_EQ(job.dmPrivate.dmOutPaperLength, 2970);
  EXPECT_EQ(job.dmPrivate.dmMarginLeft, 30);
  EXPECT_EQ(job.dmPrivate.dmMarginBottom, 33);
}

// The fake store's default is paper 1, so paper 9 in the job shows that the built-in defaults were
// used. The capture is created before the call, as it has to be in place when the message is
// written.
TEST(JobMerge, UnreadableStoreStartsFromTheDefaults) {
  FakeStore store;
  store.readable = false;
  QUINCEDEVMODE app = App();
  app.dmPublic.dmFields = 0x1;
  app.dmPublic.dmOrientation = 2;
  QUINCEDEVMODE job;
  testsupport::DebugCapture capture;
  BuildJobDevmode(&store, {nullptr, 0}, Bytes(app), &job);
  EXPECT_TRUE(capture.Contains("BuildJobDevmode: settings store not readable")) << capture.Text();
  EXPECT_EQ(job.dmPublic.dmSize, 220);
  EXPECT_EQ(job.dmPublic.dmPrintQuality, -2);
  EXPECT_EQ(job.dmPublic.dmPaperSize, 9);
  EXPECT_EQ(job.dmPublic.dmOrientation, 2);  // the application still applies
  EXPECT_TRUE(devmode::ValidatePrivate(&job));
}

// 212 + 180 and 220 + 172 both make 392 bytes, so the total size does not reveal the different
// split. Both other layers are empty, which leaves the store's default as the sole source.
TEST(JobMerge, StoreDefaultOfAnotherSplitIsNormalisedFirst) {
  FakeStore store;
  store.config.defaults.dmPublic.dmSize = 212;
  store.config.defaults.dmPublic.dmDriverExtra = 180;
  QUINCEDEVMODE job;
  BuildJobDevmode(&store, {nullptr, 0}, {nullptr, 0}, &job);
  EXPECT_EQ(job.dmPublic.dmSize, 220);
  EXPECT_EQ(job.dmPublic.dmDriverExtra, 172);
}

}  // namespace
