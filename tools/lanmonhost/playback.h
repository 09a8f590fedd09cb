// Plays a spool record stream through colorpipe's LANMON entry points the
// way the language monitor's stream parser does: DVMD resets the settings,
// CDTS starts the document, STPG/ENPG frame pages, each MIDB band is
// inflated and written, CDNE ends the document; a failing call ends the job
// (and, as when langmon closes a failed job, its document).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shared/chrdata.h"
#include "shared/tag_stream.h"
#include "tools/lanmonhost/job_host.h"

namespace lmhost {

// colorpipe's entry points as langmon looks them up.
struct ChrApi {
  PFN_CHR_ResetPDEV ResetPDEV = nullptr;
  PFN_CHR_StartDocEx StartDocEx = nullptr;
  PFN_CHR_EndDoc EndDoc = nullptr;
  PFN_CHR_StartPage StartPage = nullptr;
  PFN_CHR_EndPage EndPage = nullptr;
  PFN_CHR_WritePrinter WritePrinter = nullptr;
};

// A page's paper in pixels of its band rows, as colorpipe took it: the
// rows' width and the page's length.
struct PagePaper {
  std::uint32_t width = 0;
  std::uint32_t length = 0;
};

struct PlayResult {
  bool ok = false;
  std::string error;              // what failed, with the record's offset
  std::uint32_t pages = 0;        // pages started
  std::uint32_t bands = 0;        // bands written
  std::vector<PagePaper> papers;  // of each page ended
  bool documentEnded = false;
};

// Observer of the playback (benchmarks time the stages and may set the
// job's print mode once the document has started).
struct PlayObserver {
  virtual ~PlayObserver() = default;
  virtual void DocumentStarted(void* /*handle*/) {}
  virtual void BandInflated(std::uint64_t /*raw_bytes*/, std::uint64_t /*nanoseconds*/) {}
};

// Where the records come from: a stream in memory, or one read record by
// record (RecordFile) so that the host never holds more than one.
struct RecordSource {
  virtual ~RecordSource() = default;
  virtual tagstream::ReadStatus Next(tagstream::Record* record) = 0;
  virtual std::size_t offset() const = 0;  // of the record Next would read
  // The stored bits of the MIDB record Next gave, inflated into `out`
  // (header.rawSize bytes); `truncated` when the stream ends inside the
  // record. The memory source inflates the payload it holds.
  virtual tagstream::MidbStatus InflateBand(const tagstream::Record& record, const tagstream::MidbHeader& header,
                                            std::uint8_t* out, bool* truncated) {
    *truncated = false;
    return tagstream::InflateMidb(record.payload, header, out);
  }
};

PlayResult Play(const std::uint8_t* data, std::size_t size, const ChrApi& api, HostJob& job,
                PlayObserver* observer = nullptr);
PlayResult Play(RecordSource& source, const ChrApi& api, HostJob& job, PlayObserver* observer = nullptr);

}  // namespace lmhost
