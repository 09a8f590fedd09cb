// The host link: the preview and zoom requests, reading the host's block
// back, the scan request, the checks before a scan, and who may talk to
// the panel.
#include <gtest/gtest.h>

#include <cstring>

#include "scanner/panel/tests/host_fakes.h"

namespace panel_test {
namespace {

using panel::PreviewRequestBlock;
using panel::ScanJobEntry;
using panel::ScanRequestHeader;

// Checks HostLink from both ends of its channel: what it writes into the shared request block and
// sends to the host's window, and how it reacts when the host answers. A test usually starts a
// request, reads the block with a copy, may change that copy and put it back as the host would,
// then delivers an EN_ message through OnCopyData. The outcome shows in the context, the recorded
// window calls and the store's list of calls. The block can be read only while its mapping is
// open, which it no longer is after EN_SCAN_DONE.
PreviewRequestBlock Block(LinkFixture& f) {
  PreviewRequestBlock b;
  std::memcpy(&b, f.Request(), sizeof(b));
  return b;
}

// Plays the host writing its results into the shared memory. A request must have been made first,
// as the copy goes straight to the mapped view.
void SetBlock(LinkFixture& f, const PreviewRequestBlock& b) { std::memcpy(f.Ctx().requestBlock.View(), &b, sizeof(b)); }

TEST(HostLinkPreview, FullPreviewAsksForTheBedAndSizesTheRowBuffer) {
  LinkFixture f;
  f.link->FullPreview();
  const PreviewRequestBlock b = Block(f);
  EXPECT_EQ(+b.resolution, 30);
  EXPECT_EQ(+b.sourceType, 1);
  EXPECT_EQ(+b.left, 0.0);
  EXPECT_EQ(+b.top, 0.0);
  EXPECT_DOUBLE_EQ(+b.right, 8.5);
  EXPECT_NEAR(+b.bottom, 11.7, 1e-6);
  // The bed at 30 dpi: 8.5 x 30 = 255 columns and 11.7 x 30 = 351 rows. A row of 255 x 3 = 765
  // bytes is padded to a multiple of four, 768.
  EXPECT_EQ(+b.width, 255u);
  EXPECT_EQ(+b.height, 351u);
  EXPECT_EQ(+b.rowBytes, 768u);
  EXPECT_EQ(f.Ctx().previewBuffer.mapped, 286041u);
  // The name is the data file's path with its backslashes turned into dashes, since a mapping's
  // name may not contain them freely.
  EXPECT_EQ(f.Ctx().requestBlock.name, "C:-Documents and Settings-user-My Documents-Vega6-TX6200-VegaData.dat");
  ASSERT_EQ(f.windows.sent.size(), 1u);
  EXPECT_EQ(f.windows.sent[0].to, kHostWindow);
  EXPECT_EQ(f.windows.sent[0].from, f.window.Id());
  EXPECT_EQ(f.windows.sent[0].code, panel::EC_PREVIEW);
  EXPECT_EQ(f.windows.sent[0].size, 0u);
  // The window stays disabled while the host works; a refusal or the host's closing message
  // enables it again.
  EXPECT_FALSE(f.window.enabled);
}

TEST(HostLinkPreview, RefusedCommandEnablesTheWindowAgain) {
  LinkFixture f;
  // The command is sent but answered with 0, so no closing message will follow and the link has to
  // undo the disabling itself.
  f.windows.answer = 0;
  f.link->FullPreview();
  EXPECT_TRUE(f.window.enabled);
}

TEST(HostLinkPreview, ZoomTakesTheCurrentJobsBox) {
  LinkFixture f;
  panel::JobRecord* job = f.Ctx().Job(-1);
  // A box of 2 x 2 in centred on (2, 2). At 126 dpi the 256 x 352 pixel view covers 256 / 126 =
  // 2.03175 by 352 / 126 = 2.79365 in, and half of each taken from the centre gives left 0.98413
  // and top 0.60317.
  job->outLeft = job->outTop = 1;
  job->outRight = job->outBottom = 3;
  f.link->ZoomPreview();
  const PreviewRequestBlock b = Block(f);
  EXPECT_EQ(+b.resolution, 126);
  EXPECT_EQ(f.Ctx().zoomPreviewResolution, 126);
  EXPECT_NEAR(b.right - b.left, 2.03175, 1e-5);
  EXPECT_NEAR(b.bottom - b.top, 2.79365, 1e-5);
  EXPECT_NEAR(+b.left, 0.98413, 1e-5);
  EXPECT_NEAR(+b.top, 0.60317, 1e-5);
  // The size field tells the two kinds of preview apart: 1 for a zoom, 0 for the full preview.
  EXPECT_EQ(f.windows.sent.back().size, 1u);
  EXPECT_EQ(f.Ctx().pendingZoom, 1);
}

TEST(HostLinkPreview, ZoomClipsAJobStoredJustBelowAFullTurn) {
  // An upright job reaching past the preview counts only where the preview
  // shows it; so does one stored at 2 pi less a hair.
  double centres[2];
  for (int k = 0; k < 2; ++k) {
    LinkFixture f;
    f.Ctx().previewImage.width = 150;  // 5 in at 30 dpi
    f.Ctx().previewImage.height = 351;
    panel::JobRecord* job = f.Ctx().Job(-1);
    // The preview ends at 150 / 30 = 5 in, so of the job's 4 to 6 in only 4 to 5 counts and the
    // centre is 4.5. Without the clipping it would be 5.
    job->outLeft = 4;
    job->outTop = 3;
    job->outRight = 6;
    job->outBottom = 3.8;
    // 0.0005 rad short of a full turn. Compared without normalising, this angle would look large
    // and the job would miss the clipping.
    job->angle = k == 0 ? 0.0 : 2 * 3.14159265358979323846 - 0.0005;
    ASSERT_EQ(f.link->PreparePreviewRequest(0, 0, 256, 352, 1), 1);
    const PreviewRequestBlock b = Block(f);
    centres[k] = (b.left + b.right) / 2;
  }
  EXPECT_NEAR(centres[0], 4.5, 1e-9);
  EXPECT_NEAR(centres[1], centres[0], 1e-3);
}

TEST(HostLinkPreview, ZoomWithoutABoxOrLowestResolutionIsRefused) {
  struct Case {
    double right, bottom;
    // In turn: no width, no height, and a box that is fine but has a lowest preview resolution of
    // 0.
    int lowest;
  } cases[] = {{1, 3, 30}, {3, 1, 30}, {3, 3, 0}};
  for (const Case& c : cases) {
    LinkFixture f;
    panel::JobRecord* job = f.Ctx().Job(-1);
    job->outLeft = job->outTop = 1;
    job->outRight = c.right;
    job->outBottom = c.bottom;
    panel::CommonInfoRecord common;
    std::uint8_t flag;
    // The record is read, changed in one field and written back with its flag, so the other
    // settings keep their defaults.
    f.Ctx().GetCommonInfo(&common, &flag);
    common.previewLowest = static_cast<std::uint16_t>(c.lowest);
    f.Ctx().SetCommonInfo(common, flag);
    EXPECT_EQ(f.link->PreparePreviewRequest(0, 0, 256, 352, 1), 0) << c.right << " " << c.lowest;
    EXPECT_TRUE(f.windows.sent.empty());
  }
  // The box clamps: a corner job's area starts at the bed's edge.
  panel::ZoomArea area;
  // The job is centred on (8.25, 11.35), so an area wider or taller than the job itself would run
  // off the bed. It is shifted back to end at 8.5 and 11.7.
  const double corner[4] = {8.0, 11.0, 8.5, 11.7};
  ASSERT_TRUE(panel::ComputeZoomArea(corner, 256, 352, 150, 30, 8.5, 11.7, &area));
  EXPECT_NEAR(area.right, 8.5, 1e-9);
  EXPECT_NEAR(area.bottom, 11.7, 1e-9);
}

TEST(HostLinkPreview, RowsAreDrawnOnlyWhenTheHostsSizesFitTheBuffer) {
  LinkFixture f;
  f.link->FullPreview();
  // For this message the size field carries a count of rows, which is handed on to DrawRows.
  EXPECT_TRUE(f.link->OnCopyData(kHostWindow, panel::EN_PREVIEW_LINES, 20));
  EXPECT_TRUE(f.link->OnCopyData(kHostWindow, panel::EN_PREVIEW_LINES, 30));
  EXPECT_EQ(f.window.rows, (std::vector<std::uint32_t>{20, 30}));
  EXPECT_EQ(f.Ctx().previewImage.width, 255);
  EXPECT_EQ(f.Ctx().previewImage.imageSize, 768u * 351);

  // The host wrote back a larger picture than the buffer holds.
  LinkFixture g;
  g.link->FullPreview();
  PreviewRequestBlock b = Block(g);
  // 400 rows of 768 bytes need 307200 bytes, more than the 286041 mapped, while the 351 rows asked
  // for need 269568. The message still counts as heard, but nothing is drawn.
  b.height = 400;
  SetBlock(g, b);
  EXPECT_TRUE(g.link->OnCopyData(kHostWindow, panel::EN_PREVIEW_LINES, 20));
  EXPECT_TRUE(g.window.rows.empty());
  // A marker unlike the 8.5 in the block: it survives only if the rejected picture's area is not
  // taken over. The cached preview is loaded instead.
  g.Ctx().previewArea[2] = 4.25;
  EXPECT_TRUE(g.link->OnCopyData(kHostWindow, panel::EN_PREVIEW_DONE, 0));
  EXPECT_EQ(g.store.calls, (std::vector<std::string>{"load"}));
  EXPECT_EQ(g.Ctx().previewArea[2], 4.25);
  EXPECT_TRUE(g.window.enabled);
}

TEST(HostLinkPreview, FinishedPreviewTakesTheScannedArea) {
  LinkFixture f;
  f.link->FullPreview();
  PreviewRequestBlock b = Block(f);
  // The host scanned less than was asked: 8.0 x 30 = 240 columns, and 240 x 3 = 720 bytes need no
  // padding.
  b.right = 8.0;
  b.width = 240;
  b.rowBytes = 720;
  SetBlock(f, b);
  f.link->OnCopyData(kHostWindow, panel::EN_PREVIEW_DONE, 0);
  EXPECT_EQ(f.Ctx().previewArea[2], 8.0);
  EXPECT_EQ(f.Ctx().previewImage.width, 240);
  EXPECT_EQ(f.Ctx().zoom, 0);
  // The order matters to the expectation: the new preview is saved before the detection runs on
  // it.
  EXPECT_EQ(f.store.calls, (std::vector<std::string>{"save", "detect"}));
  EXPECT_TRUE(f.window.enabled);
  EXPECT_EQ(f.window.toFront, 1);

  // Too small a preview fails; after a change of source the bed is shown.
  LinkFixture g;
  g.link->FullPreview();
  b = Block(g);
  b.width = 9;
  SetBlock(g, b);
  // With this flag set the failed preview loads the cache with removal, where an ordinary failure
  // only loads it. The flag is cleared on the way, and the area returns to the bed's full width.
  g.Ctx().previewInvalidated = true;
  EXPECT_EQ(g.link->FinishPreview(), 0);
  EXPECT_FALSE(g.Ctx().previewInvalidated);
  EXPECT_EQ(g.store.calls, (std::vector<std::string>{"load-remove"}));
  EXPECT_DOUBLE_EQ(g.Ctx().previewArea[2], 8.5);
}

// A preview resolution chosen in its dialog waits for the full preview
// taken at it: a refused one (no paper) leaves it waiting, and a zoom in
// the meantime keeps the full preview's own resolution in the record, so
// that the cached 30-dpi preview is not read at 90 dpi afterwards.
TEST(HostLinkPreview, AZoomAfterARefusedPreviewKeepsTheFullPreviewsResolution) {
  LinkFixture f;
  panel::JobRecord* job = f.Ctx().Job(-1);
  job->outLeft = job->outTop = 1;
  job->outRight = job->outBottom = 3;
  // The wish for 90 dpi is kept apart from previewReflective, the resolution of the preview that
  // was really taken. The refusal below must leave both as they are.
  f.Ctx().fullPreviewResolution = 90;
  f.windows.answer = 0;
  f.link->FullPreview();
  EXPECT_TRUE(f.window.enabled);
  f.windows.answer = 1;
  f.link->ZoomPreview();
  ASSERT_TRUE(f.link->OnCopyData(kHostWindow, panel::EN_PREVIEW_DONE, 0));
  EXPECT_EQ(f.Ctx().zoom, 1);
  // While the zoom is shown the resolution comes from the zoom preview; the record beneath still
  // says 30.
  EXPECT_EQ(f.Ctx().GetPreviewResolution(), 126);
  EXPECT_EQ(+f.Ctx().Common().previewReflective, 30);
  f.Ctx().zoom = 0;  // the full preview shown again
  EXPECT_EQ(f.Ctx().GetPreviewResolution(), 30);
  // The next full preview is taken at 90 and, once there, read at 90.
  f.link->FullPreview();
  EXPECT_EQ(+Block(f).resolution, 90);
  // Only the arrival of the picture moves 90 into the record. Until then the preview on show is
  // still the one taken at 30.
  ASSERT_TRUE(f.link->OnCopyData(kHostWindow, panel::EN_PREVIEW_DONE, 0));
  EXPECT_EQ(f.Ctx().GetPreviewResolution(), 90);
  EXPECT_EQ(+f.Ctx().Common().previewReflective, 90);
}

// After a preview a job going to the printer has its printer's settings
// read again; another target does not.
TEST(HostLinkPreview, AFinishedPreviewRechecksThePrinterOfAPrinterJob) {
  // 4002 is the printer target here, 4000 the contrast. Each target gets a fresh fixture, so the
  // recheck count starts at zero.
  for (const std::uint16_t target : {std::uint16_t{4002}, std::uint16_t{4000}}) {
    LinkFixture f;
    f.Ctx().SetJobTarget(target, -1, 0);
    f.link->FullPreview();
    f.link->OnCopyData(kHostWindow, panel::EN_PREVIEW_DONE, 0);
    EXPECT_EQ(f.window.printerRechecks, target == 4002 ? 1 : 0) << target;
  }
}

TEST(HostLinkChannel, OnlyTheHostWindowIsHeard) {
  LinkFixture f;
  f.windows.processes[60] = 100;  // another window of the panel's process
  f.windows.processes[61] = 200;  // a window of another process
  // The request disables the window and opens the block, so a message wrongly obeyed would show in
  // either.
  f.link->FullPreview();
  // No window at all, a window of the right process that is not the host's, and a window of
  // another process.
  for (panel::WindowId sender : {panel::WindowId{0}, panel::WindowId{60}, panel::WindowId{61}}) {
    EXPECT_FALSE(f.link->OnCopyData(sender, panel::EN_SCAN_DONE, 0));
    EXPECT_FALSE(f.link->OnCopyData(sender, panel::EN_CLOSE, 0));
  }
  EXPECT_FALSE(f.window.enabled);
  EXPECT_NE(f.Ctx().requestBlock.View(), nullptr);
  EXPECT_EQ(f.window.closed, 0);
  EXPECT_TRUE(f.link->OnCopyData(kHostWindow, panel::EN_SCAN_DONE, 0));
  EXPECT_TRUE(f.window.enabled);
  // The end of the scan closes the request block's mapping. The host is still heard afterwards, as
  // the next message shows.
  EXPECT_EQ(f.Ctx().requestBlock.View(), nullptr);
  EXPECT_TRUE(f.link->OnCopyData(kHostWindow, panel::EN_WIZARD_NOTIFY, 0));
  EXPECT_EQ(f.window.codes.back(), panel::kCodeWizardNotify);
}

TEST(HostLinkChannel, InsideTheHostItsWindowMustBeThisProcesss) {
  LinkFixture f;
  // The title still matches, but the window now belongs to process 200 while the panel runs in
  // 100. Both directions are shut: nothing is sent and nothing is heard.
  f.windows.processes[kHostWindow] = 200;
  EXPECT_EQ(f.link->SendEngineCommand(panel::EC_CALIBRATE, 1, nullptr), 0);
  EXPECT_FALSE(f.link->OnCopyData(kHostWindow, panel::EN_CLOSE, 0));
  EXPECT_TRUE(f.windows.sent.empty());

  // Outside the host program the host is another process.
  LinkFixture g("C:\\Apps\\Paint\\paint.exe");
  g.windows.processes[kHostWindow] = 200;
  g.link->Calibrate();
  ASSERT_EQ(g.windows.sent.size(), 1u);
  EXPECT_EQ(g.windows.sent[0].code, panel::EC_CALIBRATE);
  EXPECT_EQ(g.windows.sent[0].size, 1u);
  EXPECT_TRUE(g.link->OnCopyData(kHostWindow, panel::EN_CLOSE, 0));
  EXPECT_EQ(g.window.closed, 1);
}

TEST(HostLinkChannel, InsideTheHostAnImpostorOfTheSameTitleIsPassedOver) {
  LinkFixture f;
  // The fixture registered the real host already; clearing the list puts window 61 ahead of it in
  // the search order.
  f.windows.titles.clear();
  f.windows.titles.emplace(kHostTitle, 61);  // found first, another process's
  f.windows.titles.emplace(kHostTitle, kHostWindow);
  f.windows.processes[61] = 200;
  f.link->Calibrate();
  ASSERT_EQ(f.windows.sent.size(), 1u);
  EXPECT_EQ(f.windows.sent[0].to, kHostWindow);
  EXPECT_FALSE(f.link->OnCopyData(61, panel::EN_CLOSE, 0));
}

TEST(HostLinkChannel, ResolvedOnceAWindowTakingTheTitleLaterIsNotHeard) {
  LinkFixture f;
  f.link->Calibrate();
  f.windows.processes.erase(kHostWindow);  // the host went away
  f.windows.titles.clear();
  f.windows.titles.emplace(kHostTitle, 70);
  // Window 70 has the right title and the right process, so only the link's memory of the window
  // it first resolved can turn it away.
  f.windows.processes[70] = 100;
  f.windows.sent.clear();
  f.link->Calibrate();
  EXPECT_TRUE(f.windows.sent.empty());
  EXPECT_FALSE(f.link->OnCopyData(70, panel::EN_CLOSE, 0));
}

TEST(HostLinkChannel, AMappingNameInUseFailsTheRequestWithAMessage) {
  LinkFixture f;
  // Takes the very name the link will derive for its request block, so Create answers kNameTaken.
  // The request ends before any command is sent, and the user is told why.
  f.mappings.names.insert(panel::MappingNameFor(std::string(kData) + "\\VegaData.dat"));
  f.link->FullPreview();
  EXPECT_TRUE(f.windows.sent.empty());
  EXPECT_TRUE(f.window.enabled);
  ASSERT_EQ(f.tc.fake.screen.messages.size(), 1u);
  EXPECT_EQ(f.tc.fake.screen.messages[0].text, std::string("[tr]") + panel::kMappingText);
  // Another failure stays silent.
  LinkFixture g;
  // The name is free this time, so Create reaches its general failure, kFailed, for which no
  // message is shown.
  g.mappings.fail = true;
  g.link->FullPreview();
  EXPECT_TRUE(g.tc.fake.screen.messages.empty());
}

TEST(HostLinkChannel, EngineOptionsAreKeptOnlyWhenTheHostTakesThem) {
  for (std::intptr_t answer : {0, 1}) {
    LinkFixture f;
    f.windows.answer = answer;
    std::uint8_t block[panel::kEngineOptionsSent] = {};
    block[24] = 9;
    // Index 76 is the last of the 77 bytes sent, so the block's final byte is part of the command.
    block[76] = 1;
    EXPECT_EQ(f.link->SetEngineOptions(block), answer ? 1 : 0);
    EXPECT_EQ(f.windows.sent[0].size, 77u);
    std::uint8_t now[panel::kEngineOptionsSent];
    f.Ctx().GetEngineOptions(now);
    // A refused block leaves the context's earlier value, 0, in place; an accepted one replaces it
    // with 9.
    EXPECT_EQ(now[24], answer ? 9 : 0);
  }
}

TEST(HostLinkChannel, AutoObjectSetsTheSourceFromSplash) {
  LinkFixture f;
  panel::CommonInfoRecord common;
  std::uint8_t flag;
  f.Ctx().GetCommonInfo(&common, &flag);
  // With this bit set the link sends EC_AUTO_OBJECT ahead of the preview itself, then reads the
  // source type from the profile.
  common.optionFlags |= 0x20;
  // A turn and a mirror that differ from 0, so that their reset with the change of source can be
  // seen.
  common.quarterTurns = 2;
  common.mirror = 1;
  f.Ctx().SetCommonInfo(common, flag);
  f.profiles.orgType = 2;
  f.link->FullPreview();
  EXPECT_EQ(f.windows.sent[0].code, panel::EC_AUTO_OBJECT);
  EXPECT_EQ(f.Ctx().SourceType(), panel::kSourceTransparency);
  EXPECT_EQ(f.window.codes, (std::vector<int>{panel::kCodeSourceChanged, 14, 14}));
  EXPECT_EQ(f.Ctx().Common().quarterTurns, 0);
  EXPECT_EQ(f.Ctx().Common().mirror, 0);
  // The block is filled after the source has changed, so the host is asked for the new source and
  // not the one in force when the preview was started.
  EXPECT_EQ(Block(f).sourceType, panel::kSourceTransparency);
}

}  // namespace
}  // namespace panel_test
