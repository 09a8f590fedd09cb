// Settings records inside a document, played through the stand-in language
// monitor with the engines linked in: the command stream must carry every
// page whole (paper load, swaths, eject) inside a printer job that has a
// page, whatever the settings change between pages, and a record inside a
// page ends the job with that page printed and ejected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "shared/command_packet.h"
#include "shared/tag_stream.h"
#include "tools/cmddecode/cmddecode.h"
#include "tools/lanmonhost/direct_engines.h"
#include "tools/lanmonhost/job_host.h"
#include "tools/lanmonhost/playback.h"
#include "tools/lanmonhost/render_sample.h"
#include "tools/testpage/testpage.h"

namespace {

using testsupport::DebugCapture;
using Stream = std::vector<std::uint8_t>;

// A strip of the sample page a third of the paper wide: enough rows for a
// few swaths, few enough pixels for many jobs.
constexpr int kPageRows = 160;
constexpr testpage::PageFormat kStripAt300 = {800, 3508, 300, 0x5EED2026u};
constexpr testpage::PageFormat kStripAt600 = {1600, 7016, 600, 0x5EED2026u};

void Put(Stream* out, std::uint32_t tag, const void* payload, std::uint32_t length) {
  const std::uint32_t head[2] = {tag, length};
  const auto* h = reinterpret_cast<const std::uint8_t*>(head);
  const auto* p = static_cast<const std::uint8_t*>(payload);
  out->insert(out->end(), h, h + sizeof head);
  out->insert(out->end(), p, p + length);
}

// Spool stream of one sample page (a different part of the sample for each
// `part`) with the given settings.
Stream OnePage(const QUINCEDEVMODE& dm, int part) {
  const testpage::PageFormat& page = dm.dmPublic.dmYResolution == 300 ? kStripAt300 : kStripAt600;
  const Stream two = lmhost::RenderSampleStream(page, dm, 80, kPageRows, part + 1);
  // Keep the document frame and the last page only.
  Stream out;
  tagstream::Reader reader(two.data(), two.size());
  tagstream::Record r;
  int pages = 0;
  while (reader.Next(&r) == tagstream::ReadStatus::kOk) {
    if (r.tag == tagstream::TAG_STPG) ++pages;
    const bool in_page = r.tag == tagstream::TAG_STPG || r.tag == tagstream::TAG_MIDB || r.tag == tagstream::TAG_ENPG;
    if (!in_page || pages == part + 1) Put(&out, r.tag, r.payload, r.length);
  }
  return out;
}

// The first job's document with the second's settings record and pages
// after its pages, as the driver writes it when GDI resets its device
// between pages.
Stream Joined(const Stream& first, const Stream& second) {
  Stream out;
  tagstream::Record r;
  tagstream::Reader one(first.data(), first.size());
  while (one.Next(&r) == tagstream::ReadStatus::kOk && r.tag != tagstream::TAG_CDNE) Put(&out, r.tag, r.payload, r.length);
  tagstream::Reader two(second.data(), second.size());
  while (two.Next(&r) == tagstream::ReadStatus::kOk)
    if (r.tag != tagstream::TAG_JOB && r.tag != tagstream::TAG_CDTS) Put(&out, r.tag, r.payload, r.length);
  return out;
}

struct Played {
  lmhost::PlayResult result;
  Stream stream;
  std::vector<std::uint32_t> dialogs;
  std::string debug;
};

Played PlayJob(const Stream& spool, std::uint8_t left, std::uint8_t right) {
  // The generated table files, made once for all the jobs.
  static const auto tables = [] {
    lmhost::DirectHost h;
    h.InstallGeneratedTables();
    return h.files;
  }();
  lmhost::DirectHost host;
  host.files = tables;
  lmhost::JobOptions options;
  options.leftCartridge = left;
  options.rightCartridge = right;
  lmhost::HostJob job(options);
  DebugCapture capture;
  Played p;
  p.result = lmhost::Play(spool.data(), spool.size(), lmhost::DirectChrApi(host), job);
  p.stream = job.stream;
  p.dialogs = job.dialogs;
  p.debug = capture.Text();
  return p;
}

// The command stream's printer jobs and pages, by their packets.
struct JobShape {
  struct Page {
    int swaths = 0;
    bool ejected = false;
  };
  struct Job {
    std::vector<Page> pages;
    bool ended = false;
  };
  std::vector<Job> jobs;
  std::vector<std::string> faults;  // packets out of their frame
};

JobShape ShapeOf(const Stream& stream) {
  JobShape shape;
  const cmddec::ReadResult read = cmddec::ReadPackets(stream.data(), stream.size());
  if (!read.ok()) shape.faults.push_back("unreadable: " + read.errors[0].message);
  bool in_job = false, in_page = false;
  for (const cmddec::Packet& p : read.packets) {
    const std::string at = " at " + std::to_string(p.offset);
    switch (p.command()) {
      case cmdpkt::CMD_BEGIN_JOB:
        if (in_job) shape.faults.push_back("job start inside a job" + at);
        shape.jobs.emplace_back();
        in_job = true;
        break;
      case cmdpkt::CMD_END_JOB:
        if (!in_job || in_page) shape.faults.push_back("job end outside a job or inside a page" + at);
        if (!shape.jobs.empty()) shape.jobs.back().ended = true;
        in_job = false;
        break;
      case cmdpkt::CMD_PAPER_LOAD:
        if (!in_job || in_page) shape.faults.push_back("paper load outside a job or inside a page" + at);
        if (!shape.jobs.empty()) shape.jobs.back().pages.emplace_back();
        in_page = true;
        break;
      case cmdpkt::CMD_PAPER_EJECT:
        if (!in_page) shape.faults.push_back("eject without a page" + at);
        if (!shape.jobs.empty() && !shape.jobs.back().pages.empty()) shape.jobs.back().pages.back().ejected = true;
        in_page = false;
        break;
      case cmdpkt::CMD_SWATH_DATA:
        if (!in_page) shape.faults.push_back("swath outside a page" + at);
        if (!shape.jobs.empty() && !shape.jobs.back().pages.empty()) ++shape.jobs.back().pages.back().swaths;
        break;
      default:
        break;
    }
  }
  if (in_job || in_page) shape.faults.push_back("the stream ends inside a job or page");
  return shape;
}

// Every page printed (swaths, then ejected) inside a printer job that has a
// page and ends; the number of pages seen.
int CheckWholePages(const JobShape& shape, const std::string& name) {
  for (const std::string& f : shape.faults) ADD_FAILURE() << name << ": " << f;
  int pages = 0;
  for (std::size_t j = 0; j < shape.jobs.size(); ++j) {
    const JobShape::Job& job = shape.jobs[j];
    EXPECT_FALSE(job.pages.empty()) << name << ": printer job " << j + 1 << " has no page";
    EXPECT_TRUE(job.ended) << name << ": printer job " << j + 1;
    for (const JobShape::Page& page : job.pages) {
      ++pages;
      EXPECT_GT(page.swaths, 0) << name << ": page " << pages << " has no swath";
      EXPECT_TRUE(page.ejected) << name << ": page " << pages;
    }
  }
  return pages;
}

QUINCEDEVMODE SettingsAt(int dpi, std::uint32_t media) {
  QUINCEDEVMODE dm = lmhost::SampleSettings(dpi);
  dm.dmPublic.dmMediaType = media;
  return dm;
}

// A media change between pages, at either resolution and with every set of
// cartridges a job prints with: both pages print whole, with no refusal of
// the engines, the line layout of the second page being whatever rasterpack
// makes of its media.
TEST(LanmonSettingsInDocument, AMediaChangeBetweenPagesPrintsBothPages) {
  // cartridges: left (colour), right (black 4, photo 6), none 0
  const struct {
    const char* name;
    std::uint8_t left, right;
  } carts[] = {{"colour+black", 5, 4}, {"colour+photo", 5, 6}, {"colour only", 5, 0}, {"black only", 0, 4}};
  // resolution, media of page 1, media of page 2
  const struct {
    int dpi;
    std::uint32_t from, to;
  } changes[] = {
      {300, 260, 259}, {300, 259, 260}, {300, 262, 259}, {300, 259, 262}, {300, 261, 264}, {300, 264, 261},
      {300, 263, 265}, {600, 264, 260}, {600, 260, 264}, {600, 259, 261}, {600, 261, 259}, {600, 262, 260},
  };
  for (const auto& c : changes) {
    const Stream first = OnePage(SettingsAt(c.dpi, c.from), 0);
    const Stream second = OnePage(SettingsAt(c.dpi, c.to), 1);
    ASSERT_FALSE(first.empty() || second.empty());
    const Stream spool = Joined(first, second);
    for (const auto& cart : carts) {
      const std::string name = std::to_string(c.dpi) + " dpi, media " + std::to_string(c.from) + " to " +
                               std::to_string(c.to) + ", " + cart.name;
      const Played p = PlayJob(spool, cart.left, cart.right);
      EXPECT_TRUE(p.result.ok) << name << ": " << p.result.error << "\n" << p.debug;
      EXPECT_EQ(p.result.pages, 2u) << name;
      EXPECT_EQ(p.debug.find("not match"), std::string::npos) << name << "\n" << p.debug;
      EXPECT_LE(p.dialogs.size(), 1u) << name << ": a cartridge question is asked once a job";
      EXPECT_EQ(CheckWholePages(ShapeOf(p.stream), name), 2) << name;
    }
  }
}

// Settings taken before the document's first page, whatever they change,
// send no printer job of their own: the job gives the bytes of the job that
// had the later settings from its start.
TEST(LanmonSettingsInDocument, SettingsBeforeTheFirstPageSendNoEmptyPrinterJob) {
  // settings at the document's start, then before its first page
  const struct {
    int dpi_from;
    std::uint32_t media_from;
    int dpi_to;
    std::uint32_t media_to;
  } cases[] = {{300, 259, 600, 259}, {600, 259, 300, 259}, {300, 260, 300, 259}, {600, 259, 600, 259}};
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.dpi_from) + "/" + std::to_string(c.media_from) + " then " +
                             std::to_string(c.dpi_to) + "/" + std::to_string(c.media_to);
    const QUINCEDEVMODE from = SettingsAt(c.dpi_from, c.media_from);
    const Stream plain = OnePage(SettingsAt(c.dpi_to, c.media_to), 0);
    // JOB, DVMD (from), CDTS, DVMD (to), the page, CDNE.
    Stream spool;
    tagstream::Reader reader(plain.data(), plain.size());
    tagstream::Record r;
    const std::uint8_t* to = nullptr;
    while (reader.Next(&r) == tagstream::ReadStatus::kOk) {
      if (r.tag == tagstream::TAG_DVMD && !to) {
        to = r.payload;
        Put(&spool, r.tag, &from, sizeof from);
        continue;
      }
      if (r.tag == tagstream::TAG_STPG && to) Put(&spool, tagstream::TAG_DVMD, to, sizeof(QUINCEDEVMODE));
      Put(&spool, r.tag, r.payload, r.length);
    }
    const Played reference = PlayJob(plain, 5, 4);
    const Played changed = PlayJob(spool, 5, 4);
    ASSERT_TRUE(reference.result.ok) << name << ": " << reference.result.error;
    EXPECT_TRUE(changed.result.ok) << name << ": " << changed.result.error << "\n" << changed.debug;
    const JobShape shape = ShapeOf(changed.stream);
    EXPECT_EQ(CheckWholePages(shape, name), 1) << name;
    EXPECT_EQ(shape.jobs.size(), 1u) << name;
    EXPECT_TRUE(changed.stream == reference.stream) << name << ": " << changed.stream.size() << " bytes, "
                                                    << reference.stream.size() << " without the first settings";
  }
}

// A settings record between a page's bands (a damaged or crafted spool
// job) is refused: the page goes out with every band it had, ejected, the
// printer job ends, and the rest of the document is not printed. Its
// command stream is that of the document whose page ended there.
TEST(LanmonSettingsInDocument, SettingsInsideAPageEndTheJobWithThePageEjected) {
  // resolution of the job, of the record inside the page
  const struct {
    int dpi, inside_dpi;
  } cases[] = {{300, 300}, {300, 600}, {600, 300}, {600, 600}};
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.dpi) + " dpi, settings of " + std::to_string(c.inside_dpi) + " dpi";
    const Stream job = Joined(OnePage(SettingsAt(c.dpi, 259), 0), OnePage(SettingsAt(c.dpi, 259), 1));
    const QUINCEDEVMODE inside = SettingsAt(c.inside_dpi, 259);
    // The record after the first page's first two bands; the reference
    // ends the page and the document there.
    Stream spool, cut;
    tagstream::Reader reader(job.data(), job.size());
    tagstream::Record r;
    int bands = 0;
    bool cut_done = false;
    while (reader.Next(&r) == tagstream::ReadStatus::kOk) {
      Put(&spool, r.tag, r.payload, r.length);
      if (!cut_done) Put(&cut, r.tag, r.payload, r.length);
      if (r.tag == tagstream::TAG_MIDB && ++bands == 2) {
        Put(&spool, tagstream::TAG_DVMD, &inside, sizeof inside);
        Put(&cut, tagstream::TAG_ENPG, nullptr, 0);
        Put(&cut, tagstream::TAG_CDNE, nullptr, 0);
        cut_done = true;
      }
    }
    ASSERT_TRUE(cut_done) << name;
    const Played reference = PlayJob(cut, 5, 4);
    ASSERT_TRUE(reference.result.ok) << name << ": " << reference.result.error;
    const Played refused = PlayJob(spool, 5, 4);
    EXPECT_FALSE(refused.result.ok) << name;
    EXPECT_NE(refused.result.error.find("CHR_ResetPDEV fail"), std::string::npos) << name << ": " << refused.result.error;
    EXPECT_NE(refused.debug.find("CHR_ResetPDEV: Settings inside a page refused"), std::string::npos) << name;
    EXPECT_EQ(refused.result.pages, 1u) << name;
    const JobShape shape = ShapeOf(refused.stream);
    EXPECT_EQ(CheckWholePages(shape, name), 1) << name;
    EXPECT_TRUE(refused.stream == reference.stream)
        << name << ": " << refused.stream.size() << " bytes, " << reference.stream.size() << " for the cut page";
  }
}

}  // namespace
