// Job settings files, HWInfo.DAT and dsinfo.dat over memory files: loading,
// refusals that leave the jobs as they were, and saving that keeps the old
// file when a write fails.
#include <gtest/gtest.h>

#include <cstring>

#include "scanner/panel/tests/host_fakes.h"
#include "scanner/panel/tests/test_context.h"

namespace {

using panel_test::kData;
using panel_test::kInstall;

const std::string kCsf = std::string(kData) + "\\classic.csf";

// Gives the record's memory as a stream of exactly sizeof(T) bytes, which matters because the
// loaders refuse job and device streams of another length. T must be a plain record without
// pointers to its own data.
template <class T>
std::vector<std::uint8_t> Bytes(const T& record) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&record);
  return std::vector<std::uint8_t>(p, p + sizeof(T));
}

// A job file of `count` job streams whose common record says `claimed`.
panelgen::Streams JobFile(int claimed, int count, int current = 0) {
  panel::CommonInfoRecord common = panelgen::DefaultCommon();
  common.jobCount = static_cast<std::uint16_t>(claimed);
  common.maxJobs = 60;
  common.currentJob = static_cast<std::uint16_t>(current);
  panelgen::Streams streams = {{panel::kCommonStream, panel::CommonInfoBytes(common, 0x5A)}};
  panel::JobRecord job = panelgen::DefaultJob();
  for (int i = 0; i < count; ++i) {
    // Each job's threshold is its index, so a test can tell which job it got. It also differs from
    // the default of 128 for small indexes, which shows up jobs taken from a refused file.
    job.threshold = static_cast<std::uint16_t>(i);
    job.outRight = 20.0;  // beyond the bed
    streams.push_back({panel::JobStreamName(i), Bytes(job)});
  }
  return streams;
}

// The context must be declared before the reference to it, as members are set up in that order.
// Every test starts from the default job file, with one job of threshold 128.
struct Files : ::testing::Test {
  panel_test::TestContext t;
  panel::ScanContext& c = *t.context;
  void SetUp() override { ASSERT_TRUE(t.LoadDefaults()); }
  // Replaces the file under kCsf and loads it without a drop flag; returns 1 when the file was
  // taken and 0 when it was refused.
  int Load(const panelgen::Streams& streams) {
    panelgen::WriteStreams(t.fake.files, kCsf, streams);
    return panel::LoadJobFile(c, kCsf, nullptr);
  }
};

TEST_F(Files, DefaultsLoadAsGenerated) {
  EXPECT_EQ(c.GetJobCount(), 1);
  EXPECT_EQ(+c.Common().maxJobs, 28);
  EXPECT_EQ(c.GetJobResolution(0), 300u | 300u << 16);
  EXPECT_EQ(c.GetPreviewResolution(), 30);
  // The area is held in doubles filled from a float, so the expected value is the float 11.7f
  // widened, which is not the double 11.7.
  EXPECT_DOUBLE_EQ(c.previewArea[3], 11.7f);
  EXPECT_EQ(+c.DeviceRecord().panelMode, 4);
}

// The file claims 40 jobs, room for 60 and job 35 as the current one. The panel keeps the first
// 28, lowers the room to 28, and goes back to job 0 because job 35 is not among those kept. A
// right edge of 20 inches is cut to the bed's 8.5.
TEST_F(Files, CountsLimitedAndRectanglesCut) {
  ASSERT_EQ(Load(JobFile(40, 40, 35)), 1);
  EXPECT_EQ(c.GetJobCount(), 28);
  EXPECT_EQ(+c.Common().maxJobs, 28);
  EXPECT_EQ(c.GetCurrentJob(), 0);
  EXPECT_EQ(c.GetJobThreshold(27), 27);
  panel::JobRecord job;
  c.GetJobRecord(&job, 5);
  EXPECT_DOUBLE_EQ(+job.outRight, 8.5f);
}

TEST_F(Files, RefusalsLeaveTheJobs) {
  panel::JobRecord badType = panelgen::DefaultJob();
  badType.imageType = 3;
  panel::JobRecord badCurve = panelgen::DefaultJob();
  badCurve.curves[2].pointCount = 16;
  panel::JobRecord nan = panelgen::DefaultJob();
  // All bits set make a double that is not a number. It fails every ordinary comparison, so a
  // check that only compares against the bed's edges could let it through.
  std::memset(&nan.outLeft, 0xFF, sizeof(nan.outLeft));
  panel::CommonInfoRecord film = panelgen::DefaultCommon();
  film.sourceType = panel::kSourceTransparency;
  // One byte beyond the common record is enough to refuse the file; the record's own content is
  // valid.
  panelgen::Streams longCommon = JobFile(1, 1);
  longCommon[0].second.push_back(0);

  const struct {
    const char* name;
    panelgen::Streams streams;
  } cases[] = {
      {"job count 0", JobFile(0, 1)},
      {"a job stream missing", JobFile(3, 2)},
      {"a job of unknown type", {JobFile(1, 0)[0], {"Job0", Bytes(badType)}}},
      {"a curve of 16 points", {JobFile(1, 0)[0], {"Job0", Bytes(badCurve)}}},
      {"a rectangle not a number", {JobFile(1, 0)[0], {"Job0", Bytes(nan)}}},
      {"a short job", {JobFile(1, 0)[0], {"Job0", std::vector<std::uint8_t>(1321)}}},
      {"a long common record", longCommon},
      {"no common record", {{"Job0", Bytes(panelgen::DefaultJob())}}},
  };
  // The rows share one context, so each also relies on the rows before it having changed nothing.
  // In the row with a missing stream, jobs 0 and 1 are good and have thresholds 0 and 1; taking
  // them before finding job 2 absent would change both the count and the threshold checked here.
  for (const auto& row : cases) {
    EXPECT_EQ(Load(row.streams), 0) << row.name;
    EXPECT_EQ(c.GetJobCount(), 1) << row.name;
    EXPECT_EQ(c.GetJobThreshold(0), 128) << row.name;
  }

  panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
  launch.device.filmUnit = 0;
  panel_test::TestContext noFilm(launch);
  ASSERT_TRUE(noFilm.LoadDefaults());
  panelgen::WriteStreams(noFilm.fake.files, kCsf,
                         {{panel::kCommonStream, panel::CommonInfoBytes(film, 0)}, {"Job0", Bytes(badType)}});
  EXPECT_EQ(panel::LoadJobFile(*noFilm.context, kCsf, nullptr), 0) << "film without a film unit";
  EXPECT_EQ(noFilm.context->GetJobCount(), 1);
}

// The old file has five jobs and the context two. The save must produce a whole new file instead
// of writing streams into the old one, or Job2 to Job4 would remain. The new file is built under
// the name with ".new" added, and that name must be gone afterwards.
TEST_F(Files, SaveRoundTripsAndReplacesStreams) {
  panelgen::WriteStreams(t.fake.files, kCsf, JobFile(5, 5));
  const panel::JobRecord job = panelgen::DefaultJob();
  c.AppendJob(&job);
  c.SetJobTarget(4002, 0, 0);
  ASSERT_EQ(panel::SaveJobFile(c, kCsf), 1);
  // This refers into the fake's file map, so it is read before the next save, which may replace
  // what it refers to.
  const panel_test::StreamMap& saved = t.fake.files.files.at(kCsf);
  EXPECT_EQ(saved.size(), 3u) << "CommInfo, Job0, Job1: the old Job2..4 are gone";
  EXPECT_EQ(t.fake.files.files.count(kCsf + ".new"), 0u);
  panel::JobRecord stored;
  std::memcpy(&stored, saved.at("Job1").data(), sizeof(stored));
  EXPECT_EQ(+stored.target, 4002) << "the shared target is stored in each job";

  c.SetJobThreshold(77, 1, 0);
  ASSERT_EQ(panel::SaveJobFile(c, kCsf), 1);
  // The threshold is changed in memory after the save, so the 77 read below can only have come
  // from the file.
  c.SetJobThreshold(5, 1, 0);
  ASSERT_EQ(panel::LoadJobFile(c, kCsf, nullptr), 1);
  EXPECT_EQ(c.GetJobThreshold(1), 77);
}

TEST_F(Files, FailedSaveKeepsTheOldFile) {
  ASSERT_EQ(panel::SaveJobFile(c, kCsf), 1);
  // A copy, not a reference, because the saves that follow are compared with it.
  const panel_test::StreamMap before = t.fake.files.files.at(kCsf);
  const panel::JobRecord job = panelgen::DefaultJob();
  c.AppendJob(&job);
  c.AppendJob(&job);
  // Three jobs and the common record make four streams, so a failure at write 1, 2 or 3 comes
  // before the file is complete. The fake counts its writes, hence the reset on each pass.
  for (int failAt = 1; failAt <= 3; ++failAt) {
    t.fake.files.writes = 0;
    t.fake.files.writeFailsAt = failAt;
    EXPECT_EQ(panel::SaveJobFile(c, kCsf), 0) << "write " << failAt;
    EXPECT_EQ(t.fake.files.files.at(kCsf), before) << "write " << failAt;
    EXPECT_EQ(t.fake.files.files.count(kCsf + ".new"), 0u);
  }
  t.fake.files.writeFailsAt = 0;
  // Now all writes succeed and the last step fails, putting the new file in the old one's place.
  // The old content must stand then too.
  t.fake.files.lockedFiles.insert(kCsf);
  EXPECT_EQ(panel::SaveJobFile(c, kCsf), 0) << "the replacement refused";
  EXPECT_EQ(t.fake.files.files.at(kCsf), before);
}

// Every loaded file brings its full preview's cache: deleted first only
// when the drop flag survives (another source or preview resolution); a
// refused file loads nothing.
TEST_F(Files, LoadingBringsTheFullPreviewsCacheDroppedOnlyForAnotherPreview) {
  panel_test::FakeStore store;
  store.context = &c;
  c.SetPreviewStore(&store);
  const std::string defaults = std::string(kInstall) + panel::kDefaultJobFile;
  c.zoom = 1;
  bool drop = true;
  // The context already has this file's source and preview resolution, so the load clears the flag
  // and the cache is kept.
  ASSERT_EQ(panel::LoadJobFile(c, defaults, &drop), 1);
  EXPECT_FALSE(drop);
  // The file says 30 dpi, so after this change its preview is another one: the flag stays true and
  // the cache is deleted before loading. That load brings the resolution back to 30.
  c.SetPreviewResolution(60);
  drop = true;
  ASSERT_EQ(panel::LoadJobFile(c, defaults, &drop), 1);
  EXPECT_TRUE(drop);
  // A null flag asks for no deletion, so the store sees a plain load.
  ASSERT_EQ(panel::LoadJobFile(c, defaults, nullptr), 1);
  EXPECT_EQ(Load(JobFile(0, 0)), 0);
  EXPECT_EQ(store.calls, (std::vector<std::string>{"load", "load-remove", "load"}));
  EXPECT_EQ(store.zoomAtLoad, (std::vector<int>{0, 0, 0}));  // the full preview's cache
  // The store is a local and goes before the fixture's context does, so the context must let go of
  // it here.
  c.SetPreviewStore(nullptr);
}

// The stream must have the exact size of the device record, 1264 bytes; one byte less or more is
// refused. Its name is the device's name with both kinds of slash turned into hyphens, so AB/C\D
// is looked up as AB-C-D.
TEST(DeviceFile, StreamSizeAndNameRules) {
  const std::string hwinfo = std::string(kData) + panel::kDeviceFile;
  panel::DeviceInfoRecord record = panelgen::DefaultDevice();
  // The field is filled to its last byte with no terminator; loading must put one there, leaving
  // 31 letters.
  std::memset(record.tableFile, 'a', sizeof(record.tableFile));
  const std::vector<std::uint8_t> good = Bytes(record);
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int loaded;
  } cases[] = {
      {"1264 bytes", good, 1},
      {"1263 bytes", std::vector<std::uint8_t>(good.begin(), good.end() - 1), 0},
      {"1265 bytes", [&] { auto b = good; b.push_back(0); return b; }(), 0},
  };
  for (const auto& row : cases) {
    panel_test::TestContext t;
    panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
    std::memcpy(launch.device.name, "AB/C\\D", 7);
    panelgen::WriteStreams(t.fake.files, hwinfo, {{"AB-C-D", row.bytes}});
    EXPECT_EQ(t.context->LoadDeviceInfo(&launch), row.loaded) << row.name;
    if (row.loaded) {
      EXPECT_EQ(std::strlen(t.context->DeviceRecord().tableFile), 31u) << "terminated";
    }
  }
  panel_test::TestContext missing;
  // The context comes with a device file, so it is removed to test a missing one. A null launch
  // record is refused as well.
  missing.fake.files.files.erase(hwinfo);
  const panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
  EXPECT_EQ(missing.context->LoadDeviceInfo(&launch), 0);
  EXPECT_EQ(missing.context->LoadDeviceInfo(nullptr), 0);
}

// The generated mode is 4. Loading fills the record from the file again, so reading 2 back shows
// that the save reached the stream.
TEST(DeviceFile, SaveWritesTheDeviceStream) {
  panel_test::TestContext t;
  t.context->DeviceRecord().panelMode = 2;
  ASSERT_EQ(t.context->SaveDeviceInfo(), 1);
  const panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
  ASSERT_EQ(t.context->LoadDeviceInfo(&launch), 1);
  EXPECT_EQ(t.context->PanelMode(), 2);
}

// A stream shorter than the record is accepted: 70 letters without a terminator become a title of
// 63 and its terminator. One of 163 bytes is longer than the record and is refused, as is a path
// with no file.
TEST(SourceInfo, TitleTerminatedShortAcceptedLongRefused) {
  panel_test::MemoryFiles files;
  const std::string path = std::string(kInstall) + "\\dsinfo.dat";
  std::vector<std::uint8_t> title(70, 'T');
  panelgen::WriteStreams(files, path, {{"DSInfo", title}});
  panel::SourceInfoRecord record;
  ASSERT_EQ(panel::ReadSourceInfo(files, path, &record), panel::kOk);
  EXPECT_EQ(std::strlen(record.hostTitle), 63u);
  panelgen::WriteStreams(files, path, {{"DSInfo", std::vector<std::uint8_t>(163, 'x')}});
  EXPECT_TRUE(panel::Failed(panel::ReadSourceInfo(files, path, &record)));
  EXPECT_TRUE(panel::Failed(panel::ReadSourceInfo(files, path + "x", &record)));
}

}  // namespace
