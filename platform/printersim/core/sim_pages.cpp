// Page assembly and decoding of the simulated device.
#include "platform/printersim/core/sim_pages.h"

#include <algorithm>

#include "printer/rasterpack/core/device_tables.h"
#include "shared/command_packet.h"

namespace psim {
namespace {

// Turns the print stream into pages and finds the print mode that decodes each one.
// PageAssembler::Take gathers packets from a paper load to its eject and keeps the latest job
// facts, while DropPage and DropJob make it skip ahead after a loss. ReadPageFacts collects the
// hints in a page's packets, ModeCandidates ranks the modes they allow, starting from what ModeFor
// derives from job and cartridges, and DecodePage tries them in that order until one fits.
constexpr std::size_t kMaxErrorsKept = 5;
// Resolution codes by the resolution class of ESC 'a'.
constexpr int kResolutionByClass[] = {0, 2, 4, 6, 8};
// The media indices the driver prints on (plain paper .. iron-on transfer).
constexpr int kMediaCount = 7;
// Pass flags: the swath is the colour head's.
constexpr std::uint8_t kColourHeadFlag = 0x80;

}  // namespace

// Settles each field separately, the override first. With no photo flag and no cartridge present
// the planes come out as 3, and a resolution class above 4 leaves the decoder's default code in
// place. Class 1 gives code 2 and so a width of 5200.
cmddec::PrintMode ModeFor(const ModeOverride& over, const JobFacts& job, bool leftPresent, bool rightPresent,
                          int alignD) {
  cmddec::PrintMode mode;
  if (over.planes != 0) mode.planes = over.planes;
  else if (job.photo) mode.planes = 6;
  else if (leftPresent && rightPresent) mode.planes = 4;
  else if (rightPresent) mode.planes = 1;
  else mode.planes = 3;
  if (over.resolution >= 0) mode.resolution = over.resolution;
  else if (job.resolutionClass < sizeof kResolutionByClass / sizeof kResolutionByClass[0])
    mode.resolution = kResolutionByClass[job.resolutionClass];
  mode.swath_width = over.width != 0 ? over.width : (mode.resolution == 0 ? 2608 : 5200);
  mode.media = over.media >= 0 ? over.media : 0;
  mode.paper = over.paper;
  mode.align_d = (alignD >= 1 && alignD <= 16) ? alignD : 8;
  return mode;
}

PageFacts ReadPageFacts(const std::uint8_t* data, std::size_t size) {
  PageFacts f;
  const cmddec::ReadResult read = cmddec::ReadPackets(data, size);
  for (const cmddec::Packet& p : read.packets) {
    switch (p.command()) {
      case cmdpkt::CMD_PAPER_LOAD:
        f.haveLoad = true;
        f.loadBytes = static_cast<std::uint16_t>(p.bytes[5] << 8 | p.bytes[6]);
        break;
      case cmdpkt::CMD_PAPER_EJECT:
        f.haveEject = true;
        f.ejectByte = p.bytes[5];
        break;
      case cmdpkt::CMD_SWATH_FORMAT_COMPRESSED:
      case cmdpkt::CMD_SWATH_FORMAT_RAW:
        (p.bytes[2] & kColourHeadFlag ? f.colourHead : f.otherHead) = true;
        break;
      default: break;
    }
  }
  return f;
}

std::vector<cmddec::PrintMode> ModeCandidates(const ModeOverride& over, const JobFacts& job, const PageFacts& page,
                                              bool leftPresent, bool rightPresent, int alignD) {
  const cmddec::PrintMode first = ModeFor(over, job, leftPresent, rightPresent, alignD);
  std::vector<int> planes;
  // Of the counts tried here, only 1 lacks the colour head and only 3 lacks the other one. A page
  // that fired both heads leaves just 4, which passes both tests, so the list cannot end up empty.
  auto addPlanes = [&](int n) {
    const bool colour = n != 1, other = n != 3;
    if ((page.colourHead && !colour) || (page.otherHead && !other)) return;  // a head the mode lacks
    for (int have : planes)
      if (have == n) return;
    planes.push_back(n);
  };
  if (over.planes != 0 || job.photo) {
    planes.push_back(first.planes);
  } else {
    // The planes whose heads are exactly the ones fired, then the rest.
    addPlanes(page.colourHead && !page.otherHead ? 3 : page.otherHead && !page.colourHead ? 1 : first.planes);
    // With both cartridges present and only the colour head fired, the list becomes 3, 4: the line
    // above adds 3, first.planes adds 4, and 1 is refused.
    for (int n : {first.planes, 4, 3, 1}) addPlanes(n);
  }
  std::vector<int> resolutions = {first.resolution};
  if (over.resolution < 0 && first.resolution == 2) resolutions.push_back(3);  // one class, two codes
  // The media by the page's bytes at resolution `res` first.
  auto mediaOrder = [&](int res) {
    if (over.media >= 0) return std::vector<int>{over.media};
    std::vector<int> media;
    // A missing load or eject rules nothing out, so with neither the order is plain 0..6. The
    // table bytes depend on `res`, which is why the order is worked out again for each resolution.
    for (int m = 0; m < kMediaCount; ++m)
      if ((!page.haveLoad || rasterpack::tables::PaperLoadBytes(m, res, first.paper) == page.loadBytes) &&
          (!page.haveEject || rasterpack::tables::PaperEjectByte(m, res) == page.ejectByte))
        media.push_back(m);
    for (int m = 0; m < kMediaCount; ++m)
      if (std::find(media.begin(), media.end(), m) == media.end()) media.push_back(m);
    return media;
  };
  std::vector<cmddec::PrintMode> modes;
  for (int n : planes)
    for (int res : resolutions)
      for (int m : mediaOrder(res)) {
        cmddec::PrintMode mode = first;
        mode.planes = n;
        mode.resolution = res;
        mode.media = m;
        if (over.width == 0) mode.swath_width = res == 0 ? 2608 : 5200;
        if (cmddec::CheckMode(mode).empty()) modes.push_back(mode);
      }
  // DecodePage falls back on the first entry, so the list must hold one even when CheckMode
  // refuses every candidate.
  if (modes.empty()) modes.push_back(first);
  return modes;
}

// A mode fits when it gives no error and no dot outside. The first attempt is kept aside, so its
// errors are the ones reported when none fits; an empty `modes` gives a blank record with
// `printed` false.
PageRecord DecodePage(const std::uint8_t* data, std::size_t size, const std::vector<cmddec::PrintMode>& modes,
                      cmddec::Page* page) {
  PageRecord firstTry;
  cmddec::Page firstPage;
  for (std::size_t i = 0; i < modes.size(); ++i) {
    cmddec::Page decoded;
    PageRecord r = DecodePage(data, size, modes[i], &decoded);
    if (r.errors.empty() && r.outside == 0) {
      if (page != nullptr) *page = std::move(decoded);
      return r;
    }
    if (i == 0) {
      firstTry = std::move(r);
      firstPage = std::move(decoded);
    }
  }
  if (page != nullptr) *page = std::move(firstPage);
  return firstTry;
}

PageRecord DecodePage(const std::uint8_t* data, std::size_t size, const cmddec::PrintMode& mode,
                      cmddec::Page* page) {
  PageRecord r;
  r.bytes = size;
  r.printed = true;
  r.mode = mode;
  r.inks = cmddec::InkNames(mode.planes);
  r.dots.assign(r.inks.size(), 0);  // a page no mode fits still has its inks counted, with nothing
  const std::string why = cmddec::CheckMode(mode);
  if (!why.empty()) {
    r.errors.push_back("mode: " + why);
    return r;
  }
  cmddec::Decoded d = cmddec::Decode(data, size, mode);
  for (const cmddec::Error& e : d.errors) {
    // Errors past the fifth are left out, so this list's size is not the decoder's full count.
    if (r.errors.size() == kMaxErrorsKept) break;
    r.errors.push_back(std::string(cmddec::ErrorKindName(e.kind)) + " at " + std::to_string(e.offset) + ": " +
                       e.message);
  }
  for (const cmddec::Page& p : d.pages) {
    for (std::size_t i = 0; i < p.dots.size() && i < r.dots.size(); ++i) r.dots[i] += p.dots[i];
    r.outside += p.outside;
    r.swaths += p.swaths.size();
  }
  if (page != nullptr && !d.pages.empty()) *page = std::move(d.pages.front());
  return r;
}

PageAssembler::Event PageAssembler::Take(const std::uint8_t* data, std::size_t size, bool packet) {
  if (ended_) {
    page_.clear();
    ended_ = false;
  }
  // Stray bytes and short packets get command 0, so their content is not read as a command, but
  // they still join the page under way.
  const std::uint8_t command = packet && size >= cmdpkt::kPacketSize ? data[1] : 0;
  if (command == cmdpkt::CMD_BEGIN_JOB) {
    // The facts are taken even while discarding. A job start ends only the wait set by DropJob;
    // after DropPage the wait lasts until the next paper load.
    job_.haveBeginJob = true;
    job_.resolutionClass = data[2];
    job_.photo = data[4] == 1;
    if (discard_ == Discard::kUntilJob) discard_ = Discard::kNone;
  }
  // A load opens a new page even if one is still open, whose bytes are then replaced. Loads
  // skipped after DropJob do not advance the page number.
  if (command == cmdpkt::CMD_PAPER_LOAD && discard_ != Discard::kUntilJob) {
    discard_ = Discard::kNone;
    page_.assign(data, data + size);
    loadSize_ = size;
    inPage_ = true;
    ++pages_;
    return Event::kPageStart;
  }
  if (discard_ != Discard::kNone || !inPage_) return Event::kNone;
  page_.insert(page_.end(), data, data + size);
  if (command == cmdpkt::CMD_PAPER_EJECT) {
    inPage_ = false;
    ended_ = true;
    return Event::kPageEnd;
  }
  return Event::kNone;
}

std::vector<std::uint8_t> PageAssembler::EndSheet() {
  inPage_ = false;
  ended_ = false;
  return std::move(page_);
}

void PageAssembler::DropPage() {
  page_.clear();
  inPage_ = false;
  ended_ = false;
  // A wait for the next job must outlast a page dropped meanwhile, so kUntilJob is not weakened
  // here.
  if (discard_ == Discard::kNone) discard_ = Discard::kUntilPage;
}

void PageAssembler::DropJob() {
  DropPage();
  discard_ = Discard::kUntilJob;
}

}  // namespace psim
