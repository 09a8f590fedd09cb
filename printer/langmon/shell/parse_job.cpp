// The stream parser in the monitor: SendToParseBuffer over the port's job,
// whose actions are colorpipe's calls, the shared job record's counters,
// port writes and page copies.
#include <atomic>
#include <cstring>

#include "printer/devlib/core/page_info_core.h"
#include "printer/devlib/shell/job_mapping.h"
#include "printer/langmon/shell/one_job.h"
#include "printer/langmon/shell/page_copy.h"
#include "printer/langmon/shell/parse_entry.h"
#include "printer/langmon/shell/port_object.h"
#include "shared/debug_print.h"
#include "shared/memory.h"
#include "shared/win/message_box.h"

namespace langmon {
namespace {

#ifdef Q_TEST_SWITCHES
// Joins the stream parser to the running print job. SendToParseBuffer finds the job through the
// port, wraps it in a JobParse for that one call and hands both to the parser, which calls back
// for settings, documents, pages, bands and raw writes. Lasting state sits in the job and the
// shared job record, not in JobParse. A page runs from StartPage, which opens its copy, through
// WriteDown, which sends and saves data, to EndPage, which replays the copy where needed. Such a
// replay calls SendToParseBuffer again from inside the parser's callback.
std::atomic<PFN_SENDTOPARSEBUFFER> g_standIn{nullptr};
#endif

// The shared record's counters change under its updating flag.
class Updating {
 public:
  explicit Updating(PageInfo* info) : info_(info) {
    // Without a shared record there is nothing to flag, so callers may pass null.
    if (info_) SetPageInfoFlags(info_, pageinfo::PI_UPDATING);
  }
  ~Updating() {
    if (info_) ClearPageInfoFlags(info_, pageinfo::PI_UPDATING);
  }
  Updating(const Updating&) = delete;
  Updating& operator=(const Updating&) = delete;

 private:
  PageInfo* info_;
};

// info_ is null when the shared job record is not there; the actions then skip its counters and
// printing goes on.
class JobParse : public parse::JobActions {
 public:
  explicit JobParse(COneJob* job) : job_(job), info_(JobDataMapping()) {}

  void CheckSpoolerAbort() override {
    if (job_->SpoolerAbort() && info_) InterlockedExchange(reinterpret_cast<volatile LONG*>(&info_->dwCancel), 1);
  }
  // Without a shared record no cancel can be seen, so the answer is false.
  bool CancelRequested() override { return info_ != nullptr && info_->dwCancel == 1; }
  void TotalPages() override { job_->GetTotalPages(); }
  bool AlignmentJob() override { return info_ != nullptr && (info_->dwFlags & pageinfo::PI_ALIGNMENT); }
  bool ResetSettings(const std::uint8_t* settings) override;
  bool StartDocument() override;
  bool StartPage(bool copy) override;
  bool WriteBand(const std::uint8_t* band, const std::uint8_t* bits, std::uint32_t rawSize) override {
    return job_->pfnWritePrinter(job_->hChrData, reinterpret_cast<const ChrBandRect*>(band),
                                 const_cast<std::uint8_t*>(bits), rawSize) != 0;
  }
  bool EndPage(bool copy) override;
  bool EndDocument() override { return job_->EndDoc() != FALSE; }
  bool PlayPattern(std::uint32_t pattern) override { return PlayPatternRecord(job_, pattern) != FALSE; }
  bool WriteDown(const std::uint8_t* data, std::uint32_t length, bool copy) override;
  void AddRowsDone(std::uint32_t rows) override {
    if (info_) info_->dwRowsDone += rows;
  }
  // UpdatePageDotCounts reads this at the page's end, and the next StartPage or replay clears it.
  void SetMaintenanceSeen() override { job_->dwMaintenanceSeen = 1; }
  bool ReplayPending() override { return job_->DataRec.dwReplayPage != 0; }
  void ClearReplayPending() override { job_->DataRec.dwReplayPage = 0; }
  bool Ejected() override { return (job_->dwJobFlags & JB_EJECTED) != 0; }
  // Counts a sheet as a new page in its first copy, without the collated wrap that
  // NextPageCounters makes.
  void PaperLoaded() override {
    if (!info_) return;
    Updating u(info_);
    info_->dwCurCopy = 1;
    ++info_->dwCurPage;
    info_->dwPaperLength = PaperRows(job_->pdm->dmPublic.dmPaperLength);
    info_->dwRowsDone = 0;
  }
  void PaperEjected() override {
    if (info_) info_->dwRowsDone = info_->dwPaperLength;
    job_->dwJobFlags |= JB_EJECTED;
  }
  void InflateFailedBox() override {
    qwin::MessageBoxSeamA(nullptr, "zlib fails to uncompress data, job abort", nullptr, MB_OK | MB_ICONERROR);
  }

 private:
  bool PrintJob() const { return job_->parse.jobMode == kJobModePrint; }
  bool PageCopies();
  void NextPageCounters();

  COneJob* job_;
  PageInfo* info_;
};

bool JobParse::ResetSettings(const std::uint8_t* settings) {
  // The source must hold a full QUINCEDEVMODE. The job's copies, collation and paper length are
  // read from this record from now on, even if the reset below fails.
  std::memcpy(job_->pdm, settings, sizeof(QUINCEDEVMODE));
  if (!job_->pfnResetPDEV(job_->hChrData, job_->pdm, nullptr)) {
    dbg::DebugPrint("ParseTag: CHR_ResetPDEV fail\n");
    return false;
  }
  const ::CPort* port = job_->pPort;
  const parse::SettingsEffects e = parse::EffectsOf(settings, port && (port->dwFlags & cport::PH_USBTEST));
  if (info_) {
    info_->dwCopies = e.copies;
    if (e.collated) SetPageInfoFlags(info_, pageinfo::PI_COLLATED);
  }
  if (e.nupValid && (job_->dwJobFlags & JB_RNC_STARTDOC)) {
    // Added in 64 bits so that the total stops at the top instead of wrapping: 0xFFFFFFFE plus 5
    // gives 0xFFFFFFFF, not 3.
    const std::uint64_t sum = std::uint64_t{job_->dwNUPSkipPage} + e.nupSkip;
    job_->dwNUPSkipPage = sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(sum);
    dbg::DebugPrint("dwNUPSkipPage: %lu\n", static_cast<unsigned long>(job_->dwNUPSkipPage));
    // More skipped pages change the count, so the page total no longer stands as final.
    job_->dwJobFlags &= ~JB_TOTALPAGES;
  }
  return true;
}

bool JobParse::StartDocument() {
  if (!job_->StartDoc()) {
    dbg::DebugPrint("ParseTag: StartDoc fail\n");
    return false;
  }
  job_->InitPageInfo(FALSE);
  job_->GetTotalPages();
  CollectPageDotCounts(job_);
  // The dot totals are part of starting: if the printer cannot be opened for them, the document
  // start fails.
  return UpdatePageDotCounts(job_) != FALSE;
}

void JobParse::NextPageCounters() {
  if (!info_) return;
  Updating u(info_);
  if (job_->pdm->dmPublic.dmCollate != 0) {
    if (info_->dwCurCopy == 0) info_->dwCurCopy = 1;
    ++info_->dwCurPage;
    // Past the last page a collated job begins its next copy: with 3 pages, page 3 of copy 1 is
    // followed by page 1 of copy 2. A total of 0 is not known yet and never wraps.
    if (info_->dwTotalPages != 0 && info_->dwCurPage > info_->dwTotalPages) {
      info_->dwCurPage = 1;
      ++info_->dwCurCopy;
    }
  } else {
    // Uncollated pages start at copy 1 here, and ReplayOnePage raises the number for the further
    // ones.
    info_->dwCurCopy = 1;
    ++info_->dwCurPage;
  }
  info_->dwPaperLength = PaperRows(job_->pdm->dmPublic.dmPaperLength);
  info_->dwRowsDone = 0;
}

bool JobParse::StartPage(bool copy) {
  job_->GetTotalPages();
  // Copy and page both at 0 mark the job's first page, so this test has to come before
  // NextPageCounters. A failed launch is only logged.
  if (info_ && info_->dwCurCopy == 0 && info_->dwCurPage == 0 && !job_->LaunchControlPrg())
    dbg::DebugPrint("ParseTag: LaunchControlPrg fail\n");
  job_->dwMaintenanceSeen = 0;
  if (!job_->StartPage()) {
    dbg::DebugPrint("ParseTag: StartPage fail\n");
    return false;
  }
  NextPageCounters();
  // Opened after the counters have moved, so the file is named after the new page. Without a
  // shared record the number is 0 each time, which works because OpenPageCopy deletes the earlier
  // file first.
  if (copy && PrintJob() && !OpenPageCopy(job_, info_ ? info_->dwCurPage : 0)) {
    dbg::DebugPrint("ParseTag: gzopen fail\n");
    qwin::MessageBoxSeamA(nullptr, "Fail to create file for saving printing data", nullptr, MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

// The further copies of a page of a document that is not collated.
bool JobParse::PageCopies() {
  const int copies = job_->pdm->dmPublic.dmCopies;
  // Starts at 1 because the page itself was the first copy: dmCopies of 3 gives two replays.
  for (int n = 1; n < copies; ++n) {
    if (job_->dwDotsSinceMaintenance >= 20000000) {
      static const BYTE kSpit[8] = {0x1B, 0x30, 0x03, 0xE8, 0x03, 0x01, 0x01, 0x20};
      // Sent with copy false, so that these bytes do not land in the saved page.
      if (!WriteDown(kSpit, sizeof kSpit, false)) {
        dbg::DebugPrint("ParseTag: WriteDown fail\n");
        return false;
      }
      job_->dwDotsSinceMaintenance = 0;
    }
    if (!ReplayOnePage(job_, FALSE)) {
      dbg::DebugPrint("ParseTag: ReplayOnePage fail\n");
      // A failed replay drops the remaining copies of this page but does not fail the page.
      break;
    }
  }
  return true;
}

bool JobParse::EndPage(bool copy) {
  if (!job_->EndPage()) {
    dbg::DebugPrint("ParseTag: EndPage fail\n");
    return false;
  }
  if (!PrintJob() || !copy) return true;
  // The copy turns to reading only after the job's EndPage, so data written during that call can
  // still be appended.
  if (!ReopenPageCopy(job_)) return false;
  if (job_->DataRec.dwReplayPage) {
    // ReplayOnePage repeats while this is set, so it is cleared first.
    job_->DataRec.dwReplayPage = 0;
    if (!ReplayOnePage(job_, TRUE)) return false;
  }
  if (info_) info_->dwRowsDone = info_->dwPaperLength;
  // Collected before PageCopies, because each replay adds dwPageDots to the totals once more for
  // its own sheet.
  CollectPageDotCounts(job_);
  if (!UpdatePageDotCounts(job_)) return false;
  if (job_->pdm->dmPublic.dmCollate == 0 && job_->pdm->dmPublic.dmCopies > 1 && !PageCopies()) return false;
  // The copy stays until the next page starts or the job ends: a jam
  // reported after this page's end still finds it.
  return true;
}

bool JobParse::WriteDown(const std::uint8_t* data, std::uint32_t length, bool copy) {
  CPort* port = static_cast<CPort*>(job_->pPort);
  // The port comes first, so data it refused is not saved for a replay.
  if (!port->Write(data, length)) {
    dbg::DebugPrint("WriteDown: pPort->Write fail\n");
    return false;
  }
  if (!copy || !PrintJob()) return true;
  if (job_->hCopyFile == nullptr) {
    dbg::DebugPrint("WriteDown: COneJob::hCopyFile is NULL\n");
    // A missing copy does not stop printing; the data has already gone to the port.
    return true;
  }
  // Fails only when the disk-full dialog was answered with 1, which ends the write.
  if (!WriteToFile(job_, data, length)) {
    dbg::DebugPrint("WriteDown: WriteToFile fail\n");
    return false;
  }
  return true;
}

}  // namespace

int DV_STDCALL SendToParseBuffer(::CPort* port, const std::uint8_t* data, std::uint32_t length,
                                 std::uint32_t* taken, std::uint32_t bufNum) {
#ifdef Q_TEST_SWITCHES
  if (PFN_SENDTOPARSEBUFFER standIn = g_standIn.load()) return standIn(port, data, length, taken, bufNum);
#endif
  if (port == nullptr || port->pJob == nullptr || data == nullptr || taken == nullptr) {
    dbg::DebugPrint("SendToParseBuffer: no job\n");
    return 0;
  }
  // The port holds the job as the shared base type; the cast relies on the monitor having made it
  // as its own COneJob.
  COneJob* job = static_cast<COneJob*>(port->pJob);
  // It holds just two pointers, so a nested call during a replay can make its own over the same
  // job.
  JobParse actions(job);
  return parse::SendToParseBuffer(job->parse, actions, data, length, taken, bufNum) ? 1 : 0;
}

#ifdef Q_TEST_SWITCHES
void SetParseBufferStandIn(PFN_SENDTOPARSEBUFFER standIn) { g_standIn.store(standIn); }
#endif

void ReleaseParseState(COneJob* job) {
  ReleasePageCopies(job);
  parse::Release(job->parse);
}

}  // namespace langmon
