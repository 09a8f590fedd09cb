// Page assembly and decoding of the simulated device.
#include "platform/printersim/core/sim_pages.h"

#include "shared/command_packet.h"

namespace psim {
namespace {

constexpr std::size_t kMaxErrorsKept = 5;
// Resolution codes by the resolution class of ESC 'a'.
constexpr int kResolutionByClass[] = {0, 2, 4, 6, 8};

}  // namespace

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
  mode.media = over.media;
  mode.paper = over.paper;
  mode.align_d = (alignD >= 1 && alignD <= 16) ? alignD : 8;
  return mode;
}

PageRecord DecodePage(const std::uint8_t* data, std::size_t size, const cmddec::PrintMode& mode,
                      cmddec::Page* page) {
  PageRecord r;
  r.bytes = size;
  r.printed = true;
  r.mode = mode;
  r.inks = cmddec::InkNames(mode.planes);
  const std::string why = cmddec::CheckMode(mode);
  if (!why.empty()) {
    r.errors.push_back("mode: " + why);
    return r;
  }
  cmddec::Decoded d = cmddec::Decode(data, size, mode);
  for (const cmddec::Error& e : d.errors) {
    if (r.errors.size() == kMaxErrorsKept) break;
    r.errors.push_back(std::string(cmddec::ErrorKindName(e.kind)) + " at " + std::to_string(e.offset) + ": " +
                       e.message);
  }
  r.dots.assign(r.inks.size(), 0);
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
  const std::uint8_t command = packet && size >= cmdpkt::kPacketSize ? data[1] : 0;
  if (command == cmdpkt::CMD_BEGIN_JOB) {
    job_.haveBeginJob = true;
    job_.resolutionClass = data[2];
    job_.photo = data[4] == 1;
    if (discard_ == Discard::kUntilJob) discard_ = Discard::kNone;
  }
  if (command == cmdpkt::CMD_PAPER_LOAD && discard_ != Discard::kUntilJob) {
    discard_ = Discard::kNone;
    page_.assign(data, data + size);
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

void PageAssembler::DropPage() {
  page_.clear();
  inPage_ = false;
  ended_ = false;
  if (discard_ == Discard::kNone) discard_ = Discard::kUntilPage;
}

void PageAssembler::DropJob() {
  DropPage();
  discard_ = Discard::kUntilJob;
}

}  // namespace psim
