// Spool record stream playback through colorpipe's LANMON entry points.
#include "tools/lanmonhost/playback.h"

#include <chrono>
#include <cstring>
#include <memory>

#include "shared/tag_stream.h"

namespace lmhost {
namespace {

constexpr std::uint32_t kMonitorMode = 2;

std::string At(const tagstream::Record& rec, const std::string& what) {
  return std::string(tagstream::TagName(rec.tag)) + " at offset " + std::to_string(rec.offset) + ": " + what;
}

class MemorySource : public RecordSource {
 public:
  // The whole payload is in memory, so the inherited InflateBand serves as it is.
  MemorySource(const std::uint8_t* data, std::size_t size) : reader_(data, size) {}
  tagstream::ReadStatus Next(tagstream::Record* record) override { return reader_.Next(record); }
  std::size_t offset() const override { return reader_.offset(); }

 private:
  tagstream::Reader reader_;
};

}  // namespace

PlayResult Play(const std::uint8_t* data, std::size_t size, const ChrApi& api, HostJob& job, PlayObserver* observer) {
  MemorySource source(data, size);
  return Play(source, api, job, observer);
}

// Handles one record per turn. onejob->hChrData is the shared state: CDTS sets it and CDNE clears
// it. A break inside a case leaves only the switch; it is the failed flag that then ends the loop,
// so each failure must go through fail.
PlayResult Play(RecordSource& reader, const ChrApi& api, HostJob& job, PlayObserver* observer) {
  PlayResult result;
  COneJob* onejob = job.job();
  PageInfo* page = job.pageInfo();
  std::unique_ptr<std::uint8_t[]> bits;
  std::uint32_t capacity = 0;
  tagstream::Record rec;
  bool failed = false;

  auto fail = [&](const std::string& what) {
    result.error = what;
    failed = true;
  };

  while (!failed) {
    const tagstream::ReadStatus status = reader.Next(&rec);
    if (status == tagstream::ReadStatus::kEnd) break;
    if (status != tagstream::ReadStatus::kOk) {
      fail("record at offset " + std::to_string(reader.offset()) + ": " + tagstream::ReadStatusText(status));
      break;
    }
    switch (rec.tag) {
      case tagstream::TAG_JOB: {
        std::uint32_t mode = 0;
        // Copied out rather than read through a cast, as the payload has no promised alignment.
        std::memcpy(&mode, rec.payload, sizeof mode);
        if (!(mode & tagstream::kJobModePrint)) fail(At(rec, "not a print job, mode " + std::to_string(mode)));
        break;
      }
      case tagstream::TAG_DVMD:
        // The size must match exactly, because the record is copied over the job's settings as a
        // whole.
        if (rec.length != sizeof(QUINCEDEVMODE)) {
          fail(At(rec, "settings record of " + std::to_string(rec.length) + " bytes"));
          break;
        }
        std::memcpy(job.settings(), rec.payload, sizeof(QUINCEDEVMODE));
        // Settings may come before the document starts; the handle passed here is then whatever
        // the job holds at that point.
        if (!api.ResetPDEV(onejob->hChrData, job.settings(), nullptr)) fail(At(rec, "CHR_ResetPDEV fail"));
        page->dwCopies = static_cast<std::uint32_t>(job.settings()->dmPublic.dmCopies);
        break;
      case tagstream::TAG_CDTS:
        // A second start would overwrite the open handle, and the first document could no longer
        // be ended.
        if (onejob->hChrData) {
          fail(At(rec, "CHR_StartDocEx twice in a job"));
          break;
        }
        onejob->hChrData = api.StartDocEx(job.settings(), kMonitorMode, job.port(), HostJob::SendFunction(), page);
        if (!onejob->hChrData) {
          fail(At(rec, "CHR_StartDocEx fail"));
          break;
        }
        if (observer) observer->DocumentStarted(onejob->hChrData);
        break;
      case tagstream::TAG_STPG:
        // Cancelling is looked at only here, so a page already begun plays on to its end.
        if (page->dwCancel) {
          fail(At(rec, "cancelled"));
          break;
        }
        // The page info is brought up to date before StartPage, while result.pages counts only
        // pages whose start succeeded.
        ++page->dwCurPage;
        page->dwCurCopy = 1;
        // Converts tenths of a millimetre to 1200 dpi rows, 254 tenths to the inch, with 127 added
        // to round to the nearest. A4 length 2970 gives 3564127 / 254 = 14031.
        page->dwPaperLength =
            (static_cast<std::uint32_t>(job.settings()->dmPublic.dmPaperLength) * 1200 + 127) / 254;
        page->dwRowsDone = 0;
        if (!api.StartPage(onejob->hChrData)) {
          fail(At(rec, "CHR_StartPage fail"));
          break;
        }
        ++result.pages;
        break;
      case tagstream::TAG_MIDB: {
        tagstream::MidbHeader header;
        const auto inflate_start = std::chrono::steady_clock::now();
        tagstream::MidbStatus decoded = tagstream::ReadMidbHeader(rec.payload, rec.length, &header);
        if (decoded == tagstream::MidbStatus::kOk) {
          // One band buffer for the job, grown to the largest band and never
          // cleared: the inflate writes every byte colorpipe reads.
          if (!bits || header.rawSize > capacity) {
            // An empty band still gets one byte, so the buffer pointer is never null.
            capacity = header.rawSize ? header.rawSize : 1;
            bits.reset(new std::uint8_t[capacity]);
          }
          bool truncated = false;
          // The bits may still be in the file, so they must be taken before the next call of Next.
          decoded = reader.InflateBand(rec, header, bits.get(), &truncated);
          // Tested before the decode status, which may also report a failure here; the message
          // should name the cut-off stream instead.
          if (truncated) {
            fail("record at offset " + std::to_string(rec.offset) + ": " +
                 tagstream::ReadStatusText(tagstream::ReadStatus::kTruncated));
            break;
          }
        }
        // The time covers reading the header and growing the buffer as well as the inflate.
        const auto inflate_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now() - inflate_start);
        if (decoded != tagstream::MidbStatus::kOk) {
          fail(At(rec, tagstream::MidbStatusText(decoded)));
          break;
        }
        if (observer) observer->BandInflated(header.rawSize, static_cast<std::uint64_t>(inflate_ns.count()));
        const ChrBandRect rect{header.left, header.top, header.right, header.bottom};
        if (!api.WritePrinter(onejob->hChrData, &rect, bits.get(), header.rawSize)) {
          fail(At(rec, "CHR_WritePrinter fail"));
          break;
        }
        ++result.bands;
        break;
      }
      case tagstream::TAG_ENPG:
        if (onejob->hChrData) {
          const auto* chr = static_cast<const CHRDATA*>(onejob->hChrData);
          // The paper is read while the page is still open, and is recorded even if EndPage then
          // fails.
          result.papers.push_back({chr->wPageWidth, chr->wPageLength});
        }
        if (!api.EndPage(onejob->hChrData)) fail(At(rec, "CHR_EndPage fail"));
        page->dwRowsDone = page->dwPaperLength;
        break;
      case tagstream::TAG_CDNE:
        if (onejob->hChrData && !api.EndDoc(onejob->hChrData)) fail(At(rec, "CHR_EndDoc fail"));
        // Cleared even when EndDoc failed, so that the closing step after the loop does not end
        // the document a second time.
        onejob->hChrData = nullptr;
        result.documentEnded = true;
        break;
      default:
        fail(At(rec, "record not expected in a print job"));
        break;
    }
  }
  // A job that fails is closed: its document ends and its engines go.
  if (onejob->hChrData) {
    // Also reached without a failure, when the stream stops before CDNE. The return value is not
    // used, as the result is already not ok.
    api.EndDoc(onejob->hChrData);
    onejob->hChrData = nullptr;
  }
  result.ok = !failed && result.documentEnded;
  // Set only when nothing failed earlier, so the first error with its offset is kept.
  if (!failed && !result.documentEnded) result.error = "the stream ends before CDNE";
  return result;
}

}  // namespace lmhost
