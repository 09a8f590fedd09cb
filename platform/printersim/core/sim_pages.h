// Pages of the simulated device: the print stream cut into pages (paper
// load to eject), each decoded into the dots of its inks with the
// command-stream decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/printersim/core/sim_model.h"
#include "tools/cmddecode/cmddecode.h"

namespace psim {

struct PageRecord {
  int number = 0;           // 1, 2, ... in the order the pages were loaded
  std::size_t bytes = 0;    // print-stream bytes from paper load to eject
  bool printed = false;     // false: dropped (see `dropped`)
  std::string dropped;      // "jam", "cancel", "unplug"
  cmddec::PrintMode mode;
  std::vector<std::string> inks;
  std::vector<std::uint64_t> dots;  // per ink, in the order of `inks`
  std::uint64_t outside = 0;        // dots the decoder could not place
  std::size_t swaths = 0;
  std::vector<std::string> errors;  // the decoder's errors (the first few)
};

// The job's print mode: ESC 'a' gives the resolution class and the photo
// flag, the cartridges the planes, the stored alignment value D; the
// override wins where it is set.
struct JobFacts {
  bool haveBeginJob = false;
  std::uint8_t resolutionClass = 0;
  bool photo = false;
};
cmddec::PrintMode ModeFor(const ModeOverride& over, const JobFacts& job, bool leftPresent, bool rightPresent,
                          int alignD);

// What a page's own packets tell of its mode: the paper load's and the
// eject's media bytes, and which heads its swaths fire.
struct PageFacts {
  bool haveLoad = false;
  std::uint16_t loadBytes = 0;  // bytes 5 and 6 of the paper load
  bool haveEject = false;
  std::uint8_t ejectByte = 0;   // byte 5 of the eject
  bool colourHead = false;      // a swath's pass flags name the colour head
  bool otherHead = false;       // ... the black or photo head
};
PageFacts ReadPageFacts(const std::uint8_t* data, std::size_t size);

// The modes a page may be in, the likeliest first. The stream leaves the
// media, the planes and resolution codes 2 and 3 open: the planes follow
// the heads the swaths fire (then the cartridges), the media the paper
// load's and eject's bytes at the job's resolution (then every other
// media). What the override sets is taken as it is.
std::vector<cmddec::PrintMode> ModeCandidates(const ModeOverride& over, const JobFacts& job, const PageFacts& page,
                                              bool leftPresent, bool rightPresent, int alignD);

// Decodes one page's bytes; the decoded page goes to `page` when given.
PageRecord DecodePage(const std::uint8_t* data, std::size_t size, const cmddec::PrintMode& mode,
                      cmddec::Page* page);
// Decodes in the first of `modes` that places every dot of the page without
// an error; in the first mode when none does.
PageRecord DecodePage(const std::uint8_t* data, std::size_t size, const std::vector<cmddec::PrintMode>& modes,
                      cmddec::Page* page);

class PageAssembler {
 public:
  enum class Event { kNone, kPageStart, kPageEnd };

  // One packet of the print stream (or stray bytes). kPageEnd leaves the
  // finished page in Bytes() until the next packet.
  Event Take(const std::uint8_t* data, std::size_t size, bool packet);

  bool InPage() const { return inPage_; }
  // The page holds nothing but its paper load (the sheet is being fed).
  bool JustLoaded() const { return inPage_ && page_.size() == loadSize_; }
  int PageNumber() const { return pages_; }
  const std::vector<std::uint8_t>& Bytes() const { return page_; }
  // The finished page's bytes, moved out (Bytes() is then empty).
  std::vector<std::uint8_t> TakeBytes() { return std::move(page_); }
  // The page under way ends where it is, without its eject (the sheet
  // leaves the printer as it is); its bytes, moved out.
  std::vector<std::uint8_t> EndSheet();
  const JobFacts& Job() const { return job_; }

  // The current page is lost and so is everything up to the next paper
  // load (a jam), or up to the next job start (a cancel).
  void DropPage();
  void DropJob();
  bool Discarding() const { return discard_ != Discard::kNone; }

 private:
  enum class Discard { kNone, kUntilPage, kUntilJob };
  std::vector<std::uint8_t> page_;
  bool inPage_ = false;
  std::size_t loadSize_ = 0;
  bool ended_ = false;
  int pages_ = 0;
  JobFacts job_;
  Discard discard_ = Discard::kNone;
};

}  // namespace psim
