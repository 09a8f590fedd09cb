// The simulator prints: pages decoded to their dots, counters, jams and
// cancels that drop pages, the print stream and the page pictures.
#include <gtest/gtest.h>
#include <zlib.h>

#include <iterator>
#include <random>

#include "platform/printersim/core/png_encode.h"
#include "platform/printersim/core/sim_device.h"
#include "platform/printersim/tests/sim_test_util.h"
#include "printer/rasterpack/core/device_tables.h"
#include "tools/cmddecode/tests/stream_builder.h"

namespace {

using psim::Device;
using simtest::Bytes;
using simtest::Packet;

cmddec::PrintMode Mode(int planes) {
  cmddec::PrintMode m;
  m.planes = planes;
  m.resolution = 2;
  m.swath_width = 96;
  return m;
}

// Known dots on each plane, `seed` varying them.
std::vector<cmddec::InputLine> Lines(const cmddec::PrintMode& mode, int seed, std::vector<std::uint64_t>* perPlane) {
  std::vector<cmdtest::Dot> dots;
  const int bits = cmddec::LineBytes(mode) * 8;
  perPlane->assign(mode.planes, 0);
  for (int p = 0; p < mode.planes; ++p) {
    for (int i = 0; i < 30 + 5 * p + seed; ++i) {
      dots.push_back({p, 1 + (i * 37 + p * 11 + seed) % 500, (i * 53 + p * 7) % bits});
    }
  }
  std::vector<cmddec::InputLine> lines = cmdtest::LinesFromDots(mode, dots);
  for (const cmddec::InputLine& l : lines)
    for (int p = 0; p < mode.planes; ++p)
      for (int b = 0; b < cmddec::LineBytes(mode); ++b)
        (*perPlane)[p] += __builtin_popcount(l.bytes[p * cmddec::LineBytes(mode) + b]);
  return lines;
}

// Feeds bytes in pieces of varying size, as host writes.
void Feed(Device* d, const Bytes& bytes, unsigned seed) {
  std::mt19937 random(seed);
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t n = std::min<std::size_t>(1 + random() % 700, bytes.size() - at);
    d->Receive(bytes.data() + at, n, 0);
    at += n;
  }
}

// Offsets of the first paper load and the byte after its eject.
std::pair<std::size_t, std::size_t> PageSpan(const Bytes& job) {
  const cmddec::ReadResult read = cmddec::ReadPackets(job.data(), job.size());
  std::size_t load = 0, end = 0;
  for (const cmddec::Packet& p : read.packets) {
    if (p.command() == 0x21 && load == 0) load = p.offset;
    if (p.command() == 0x22 && end == 0) end = p.offset + 8;
  }
  return {load, end};
}

class Recorder : public psim::Outputs {
 public:
  void PrintStream(const std::uint8_t* data, std::size_t size) override { print.insert(print.end(), data, data + size); }
  void Page(const psim::PageRecord& record, const cmddec::Page* page) override {
    records.push_back(record);
    if (page != nullptr) pictures.push_back(cmddec::RenderPage(*page, record.mode));
  }
  Bytes print;
  std::vector<psim::PageRecord> records;
  std::vector<cmddec::PagePictures> pictures;
};

TEST(SimPrint, PagesDecodeToTheirDotsAndFillTheCounters) {
  // planes, cartridges, ink -> counter
  const struct {
    int planes;
    const char* cartridges;
    std::vector<psim::Counter> counters;
  } cases[] = {
      {4, "set cartridges 4 2", {psim::kCyan, psim::kMagenta, psim::kYellow, psim::kBlack}},
      {6, "set cartridges 4 5",
       {psim::kCyan, psim::kMagenta, psim::kYellow, psim::kPhotoBlack, psim::kLightCyan, psim::kLightMagenta}},
      {1, "set cartridges 0 1", {psim::kBlack}},
      {3, "set cartridges 3 0", {psim::kCyan, psim::kMagenta, psim::kYellow}},
  };
  for (const auto& c : cases) {
    const cmddec::PrintMode mode = Mode(c.planes);
    std::vector<std::uint64_t> page1, page2;
    const Bytes job = cmdtest::BuildJob(mode, {Lines(mode, 0, &page1), Lines(mode, 3, &page2)});
    Device d;
    simtest::Run(&d, std::string(c.cartridges) + "\nset width 96\nset counters 0 0 0 0 0 0 0");
    Feed(&d, job, c.planes);
    ASSERT_EQ(d.pages().size(), 2u) << c.planes;
    for (const psim::PageRecord& r : d.pages()) {
      EXPECT_TRUE(r.printed);
      EXPECT_TRUE(r.errors.empty()) << r.errors.front();
      EXPECT_EQ(r.mode.planes, c.planes);
    }
    EXPECT_EQ(d.pages()[0].dots, page1) << c.planes;
    EXPECT_EQ(d.pages()[1].dots, page2) << c.planes;
    for (int p = 0; p < c.planes; ++p)
      EXPECT_EQ(d.counter(c.counters[p]), page1[p] + page2[p]) << c.planes << " plane " << p;
  }
}

// The stream leaves a page's planes, media and resolution code 2 or 3
// open: the device takes them from the heads the swaths fire, the paper
// load's and eject's bytes and the mode that places every dot. Pages of
// every kind one after the other, both cartridges installed.
TEST(SimPrint, EachPageIsDecodedInTheModeItsPacketsAndDotsShow) {
  // planes, resolution code, media
  const int cases[][3] = {
      {4, 0, 0}, {3, 3, 1}, {3, 3, 2}, {4, 2, 0}, {1, 2, 0}, {3, 2, 4}, {4, 3, 1},
      {4, 3, 0}, {3, 4, 5}, {3, 6, 1}, {4, 2, 3}, {1, 4, 2}, {3, 0, 0}, {6, 8, 2},
  };
  Device d;
  simtest::Run(&d, "set cartridges 4 5\nset width 96");
  std::vector<std::vector<std::uint64_t>> dots;
  for (const auto& c : cases) {
    cmddec::PrintMode mode = Mode(c[0]);
    mode.resolution = c[1];
    mode.media = c[2];
    cmdtest::BuildOptions options;
    options.load_bytes = rasterpack::tables::PaperLoadBytes(c[2], c[1], 0);
    options.eject_byte = rasterpack::tables::PaperEjectByte(c[2], c[1]);
    dots.emplace_back();
    Feed(&d, cmdtest::BuildJob(mode, {Lines(mode, c[2], &dots.back())}, options), 7);
  }
  ASSERT_EQ(d.pages().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const psim::PageRecord& r = d.pages()[i];
    const std::string name = "planes " + std::to_string(cases[i][0]) + " res " + std::to_string(cases[i][1]) +
                             " media " + std::to_string(cases[i][2]);
    EXPECT_TRUE(r.errors.empty()) << name << ": " << r.errors.front();
    EXPECT_EQ(r.mode.planes, cases[i][0]) << name;
    EXPECT_EQ(r.mode.resolution, cases[i][1]) << name;
    EXPECT_EQ(r.mode.media, cases[i][2]) << name;
    EXPECT_EQ(r.dots, dots[i]) << name;
  }

  // What the script sets is taken as it is, right or wrong.
  Device fixed;
  simtest::Run(&fixed, "set cartridges 4 5\nset width 96\nset media 1\nset planes 4");
  const cmddec::PrintMode plain = Mode(4);
  std::vector<std::uint64_t> unused;
  Feed(&fixed, cmdtest::BuildJob(plain, {Lines(plain, 0, &unused)}), 7);
  ASSERT_EQ(fixed.pages().size(), 1u);
  EXPECT_EQ(fixed.pages()[0].mode.media, 1);
  const psim::PageRecord& misread = fixed.pages()[0];
  EXPECT_TRUE(!misread.errors.empty() || misread.outside != 0 || misread.dots != unused) << "plain paper read as glossy";
}

// A server decodes off its pipe's path: the pages wait, then are recorded
// and counted in the order they left the printer, a dropped one too.
TEST(SimPrint, DeferredPagesAreRecordedInTheOrderTheyLeft) {
  const cmddec::PrintMode mode = Mode(4);
  std::vector<std::uint64_t> page1, page2;
  const Bytes job = cmdtest::BuildJob(mode, {Lines(mode, 0, &page1), Lines(mode, 3, &page2)});
  Recorder recorder;
  Device d;
  d.SetOutputs(&recorder);
  d.DeferDecoding(true);
  simtest::Run(&d, "set width 96\nat page=2+300 jam");
  d.Receive(job.data(), job.size(), 0);
  EXPECT_TRUE(d.PagesPending());
  EXPECT_TRUE(d.pages().empty());
  EXPECT_EQ(d.counters().pagesPrinted, 0u);
  EXPECT_EQ(d.counter(psim::kBlack), 0u) << "no dots before the decode";
  for (Device::PageWork w; d.TakePage(&w);) {
    psim::PageRecord r = w.record;
    cmddec::Page page;
    if (w.decode) {
      r = psim::DecodePage(w.bytes.data(), w.bytes.size(), w.modes, &page);
      r.number = w.record.number;
    }
    EXPECT_TRUE(d.PagesPending());
    d.PageDone(r, w.decode ? &page : nullptr);
  }
  EXPECT_FALSE(d.PagesPending());
  ASSERT_EQ(d.pages().size(), 2u);
  EXPECT_TRUE(d.pages()[0].printed);
  EXPECT_EQ(d.pages()[0].dots, page1);
  EXPECT_EQ(d.pages()[1].dropped, "jam");
  EXPECT_EQ(d.counters().pagesPrinted, 1u);
  EXPECT_EQ(d.counter(psim::kBlack), page1[3]);
  ASSERT_EQ(recorder.records.size(), 2u);
  EXPECT_EQ(recorder.records[0].number, 1);
  EXPECT_EQ(recorder.records[1].number, 2);
  EXPECT_EQ(recorder.pictures.size(), 1u) << "the printed page's decoded dots go out with it";
}

// Offset of a byte inside the first swath packet that starts `after` or later.
std::size_t InsideASwathPacket(const Bytes& job, std::size_t after) {
  for (const cmddec::Packet& p : cmddec::ReadPackets(job.data(), job.size()).packets)
    if (p.command() == 'C' && p.offset >= after && p.length > 16) return p.offset + 12;
  return 0;
}

// The jam as a packet ends, halfway through a swath packet (the host stops
// there and sends the panel resume as a write of its own), and at the eject.
TEST(SimPrint, AJamDropsThePageAndItsReplayPrints) {
  const cmddec::PrintMode mode = Mode(4);
  std::vector<std::uint64_t> dots;
  const Bytes job = cmdtest::BuildJob(mode, {Lines(mode, 1, &dots)});
  const auto span = PageSpan(job);
  ASSERT_LT(span.first + 300, span.second);
  const Bytes replay(job.begin() + span.first, job.begin() + span.second);
  const std::size_t midPacket = InsideASwathPacket(job, span.first + 300);
  ASSERT_NE(midPacket, 0u);
  ASSERT_LT(midPacket, span.second);

  const struct {
    const char* when;
    std::size_t stop;  // where the host's data stops for the alert
  } cases[] = {{"at page=1+300 jam", span.second}, {"at page=1+300 jam", midPacket}, {"at eject=1 jam", span.second}};
  for (const auto& c : cases) {
    const std::string what = std::string(c.when) + " stop " + std::to_string(c.stop);
    Device d;
    simtest::Run(&d, std::string("set width 96\n") + c.when);
    // The job up to the stop, the alert, resume, the rest of the page, the
    // page once more.
    d.Receive(job.data(), c.stop, 0);
    EXPECT_EQ(simtest::Take(&d).kind, psim::BlockKind::kAlert) << what;
    simtest::Send(&d, Packet(0x90, 0x11, 0, 0, 0, 0));
    EXPECT_EQ(d.counters().panelResume, 1u) << what;
    EXPECT_EQ(simtest::Take(&d).bytes[8], 0x01) << what;
    d.Receive(job.data() + c.stop, span.second - c.stop, 0);
    d.Receive(replay.data(), replay.size(), 0);
    d.Receive(job.data() + span.second, job.size() - span.second, 0);
    ASSERT_EQ(d.pages().size(), 2u) << what;
    EXPECT_FALSE(d.pages()[0].printed);
    EXPECT_EQ(d.pages()[0].dropped, "jam");
    EXPECT_TRUE(d.pages()[1].printed);
    EXPECT_EQ(d.pages()[1].dots, dots) << what;
    EXPECT_EQ(d.counters().pagesDropped, 1u);
    EXPECT_EQ(d.counter(psim::kBlack), dots[3]) << "the dropped page counts nothing";
    EXPECT_EQ(d.counters().strayBytes, 0u) << what;
    EXPECT_EQ(d.counters().commandsInPackets, c.stop == midPacket ? 1u : 0u) << what;
  }
}

// A jam as the page's sheet is fed: that sheet is lost, and once resumed the
// printer feeds another, on which the page's data prints. A host that sends
// the page again from its paper load (after the jam's alert) loads over the
// sheet fed for it: that sheet goes out blank first, and the page prints on
// the next one.
TEST(SimPrint, AJamAsTheSheetIsFedFeedsAnotherOnResume) {
  const cmddec::PrintMode mode = Mode(4);
  std::vector<std::uint64_t> dots;
  const Bytes job = cmdtest::BuildJob(mode, {Lines(mode, 1, &dots)});
  const auto span = PageSpan(job);
  const std::size_t loaded = span.first + 8;
  const Bytes replay(job.begin() + span.first, job.begin() + span.second);
  // script; the host sends the page again
  const struct {
    const char* when;
    bool replays;
  } cases[] = {{"at page=1 jam quiet", false}, {"at page=1 jam", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    Device d;
    simtest::Run(&d, std::string("set width 96\n") + c.when);
    d.Receive(job.data(), loaded, 0);
    if (c.replays) {
      EXPECT_EQ(simtest::Take(&d).kind, psim::BlockKind::kAlert);
    }
    simtest::Send(&d, Packet(0x90, 0x11, 0, 0, 0, 0));
    const psim::Block ready = simtest::Take(&d);
    EXPECT_EQ(ready.kind, psim::BlockKind::kAlert);
    EXPECT_EQ(ready.bytes[8], 0x01);
    const Bytes rest = c.replays ? replay : Bytes(job.begin() + loaded, job.begin() + span.second);
    d.Receive(rest.data(), rest.size(), 0);
    d.Receive(job.data() + span.second, job.size() - span.second, 0);
    ASSERT_EQ(d.pages().size(), c.replays ? 3u : 2u);
    EXPECT_EQ(d.pages()[0].dropped, "jam");
    if (c.replays) {
      EXPECT_TRUE(d.pages()[1].printed) << "the sheet fed at the resume leaves";
      EXPECT_EQ(d.pages()[1].bytes, 8u) << "blank: nothing but its paper load";
      EXPECT_EQ(d.pages()[1].dots, std::vector<std::uint64_t>(dots.size(), 0));
    }
    const psim::PageRecord& page = d.pages().back();
    EXPECT_TRUE(page.printed);
    EXPECT_EQ(page.dots, dots);
    EXPECT_TRUE(page.errors.empty());
    EXPECT_EQ(d.counters().pagesPrinted, c.replays ? 2u : 1u);
    EXPECT_EQ(d.counters().strayBytes, 0u);
  }
}

// Any paper load over a loaded sheet puts that sheet out as it is: blank
// after its load alone, with what came of its page otherwise; the page of
// the new load prints whole on the next sheet.
TEST(SimPrint, ALoadOverALoadedSheetPutsThatSheetOut) {
  const cmddec::PrintMode mode = Mode(4);
  std::vector<std::uint64_t> dots, firstDots;
  const Bytes job = cmdtest::BuildJob(mode, {Lines(mode, 1, &dots)});
  const auto span = PageSpan(job);
  const Bytes page(job.begin() + span.first, job.begin() + span.second);
  // bytes of the page sent before the load over it (8: its load alone) | that sheet's dots are the page's
  for (const std::size_t sent : {std::size_t{8}, page.size() - 8}) {
    SCOPED_TRACE(sent);
    Device d;
    simtest::Run(&d, "set width 96");
    d.Receive(job.data(), span.first, 0);
    d.Receive(page.data(), sent, 0);
    d.Receive(page.data(), page.size(), 0);
    d.Receive(job.data() + span.second, job.size() - span.second, 0);
    ASSERT_EQ(d.pages().size(), 2u);
    EXPECT_TRUE(d.pages()[0].printed);
    EXPECT_EQ(d.pages()[0].bytes, sent);
    EXPECT_EQ(d.pages()[0].dots, sent == 8 ? std::vector<std::uint64_t>(dots.size(), 0) : dots);
    EXPECT_EQ(d.pages()[1].number, 2);
    EXPECT_EQ(d.pages()[1].bytes, page.size());
    EXPECT_EQ(d.pages()[1].dots, dots);
  }
}

TEST(SimPrint, CancelDropsTheRestOfTheJobUntilTheNextOne) {
  const cmddec::PrintMode mode = Mode(4);
  std::vector<std::uint64_t> dots;
  const Bytes job = cmdtest::BuildJob(mode, {Lines(mode, 2, &dots)});
  // The host stops between two packets of the page.
  const auto span = PageSpan(job);
  std::size_t cut = 0;
  for (const cmddec::Packet& p : cmddec::ReadPackets(job.data(), job.size()).packets)
    if (cut == 0 && p.offset > span.first + 100) cut = p.offset;
  ASSERT_LT(cut, span.second);
  Device d;
  simtest::Run(&d, "set width 96\nset cancel-ms 10000\nat page=1+100 paper-out");
  d.Receive(job.data(), cut, 0);
  EXPECT_EQ(simtest::Take(&d).kind, psim::BlockKind::kAlert);
  simtest::Send(&d, Packet(0x90, 0x70));
  const psim::Block alert = simtest::Take(&d);
  EXPECT_EQ(alert.bytes[9], 0x80);
  d.Receive(job.data() + cut, job.size() - cut, 0);
  ASSERT_EQ(d.pages().size(), 1u);
  EXPECT_EQ(d.pages()[0].dropped, "cancel");
  simtest::Run(&d, "clear paper-out");
  Feed(&d, job, 7);
  ASSERT_EQ(d.pages().size(), 2u);
  EXPECT_EQ(d.pages()[1].dots, dots);
  EXPECT_TRUE(d.Ready()) << "the next job ends the cancel";
}

TEST(SimPrint, ThePrintStreamLeavesOutTheHostsOwnPackets) {
  const cmddec::PrintMode mode = Mode(3);
  std::vector<std::uint64_t> dots;
  const Bytes job = cmdtest::BuildJob(mode, {Lines(mode, 0, &dots)});
  Bytes sent(job.begin(), job.begin() + 16);
  simtest::Append(&sent, Packet(0x80, 0x02));
  simtest::Append(&sent, Packet(0x90, 0x11, 0, 0, 0, 0));
  simtest::Append(&sent, Packet(0xC0));
  Bytes table = Packet(0x73, 0, 99);
  table.resize(258, 7);
  simtest::Append(&sent, table);
  sent.insert(sent.end(), job.begin() + 16, job.end());
  Device d;
  Recorder out;
  d.SetOutputs(&out);
  simtest::Run(&d, "set width 96\nset cartridges 3 0");
  Feed(&d, sent, 3);
  EXPECT_EQ(out.print, job);
  EXPECT_EQ(d.counters().received, sent.size());
  EXPECT_EQ(d.counters().printBytes, job.size());
  EXPECT_EQ(d.counters().thermalTables, 1u);

  // The page's pictures: three inks and the composite, as PNG files.
  ASSERT_EQ(out.pictures.size(), 1u);
  const cmddec::PagePictures& pictures = out.pictures[0];
  ASSERT_EQ(pictures.planes.size(), 3u);
  const Bytes png = psim::EncodePng(pictures.composite);
  ASSERT_GT(png.size(), 57u);
  EXPECT_EQ(Bytes(png.begin() + 1, png.begin() + 4), (Bytes{'P', 'N', 'G'}));
  // IDAT inflates to the rows behind their filter bytes.
  const std::uint32_t idatLength = png[33] << 24 | png[34] << 16 | png[35] << 8 | png[36];
  ASSERT_EQ(std::string(png.begin() + 37, png.begin() + 41), "IDAT");
  const cmddec::Picture& c = pictures.composite;
  Bytes rows(static_cast<std::size_t>(c.width * 3 + 1) * c.height);
  uLongf size = static_cast<uLongf>(rows.size());
  ASSERT_EQ(uncompress(rows.data(), &size, png.data() + 41, idatLength), Z_OK);
  ASSERT_EQ(size, rows.size());
  EXPECT_EQ(rows[0], 0);
  EXPECT_TRUE(std::equal(c.pixels.begin(), c.pixels.begin() + c.width * 3, rows.begin() + 1));
  EXPECT_TRUE(psim::EncodePng(cmddec::Picture()).empty());
}

}  // namespace
